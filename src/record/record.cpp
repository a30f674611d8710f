/*
 * Turns front ends and endings into names and back by searching one table for each enum, so that
 * both directions read the same pairs. A value without a row gives an empty name, and an unknown
 * name gives nullopt.
 */
#include "record/record.h"

#include <array>
#include <utility>

namespace record {

namespace {
constexpr std::array FRONT_ENDS = {std::pair{FrontEnd::Terminal, std::string_view("terminal")},
                                   std::pair{FrontEnd::Window, std::string_view("window")},
                                   std::pair{FrontEnd::Page, std::string_view("page")}};
// The array takes its size from its rows, so an enumerator added without one still compiles but
// has no name.
constexpr std::array ENDINGS = {
    std::pair{Ending::Unfinished, std::string_view("unfinished")},
    std::pair{Ending::Confirmed, std::string_view("confirmed")},
    std::pair{Ending::Interrupted, std::string_view("interrupted")},
    std::pair{Ending::Signal, std::string_view("signal")},
    std::pair{Ending::Closed, std::string_view("closed")},
    std::pair{Ending::PageClosed, std::string_view("page-closed")},
};

template <class Table, class Value>
std::string_view name_in(const Table& table, Value v) {
  for (const auto& [value, name] : table) {
    if (value == v) return name;
  }
  return {};
}

// Value comes first because it appears only in the return type: callers must name it, while Table
// is deduced.
template <class Value, class Table>
std::optional<Value> value_in(const Table& table, std::string_view n) {
  for (const auto& [value, name] : table) {
    // The match is exact, so "Window" does not find "window".
    if (name == n) return value;
  }
  return std::nullopt;
}
}  // namespace

std::string_view name_of(FrontEnd f) { return name_in(FRONT_ENDS, f); }
std::optional<FrontEnd> front_end_named(std::string_view name) { return value_in<FrontEnd>(FRONT_ENDS, name); }
std::string_view name_of(Ending e) { return name_in(ENDINGS, e); }
std::optional<Ending> ending_named(std::string_view name) { return value_in<Ending>(ENDINGS, name); }

}  // namespace record
