/*
 * Turns the command line into an Options and writes the usage and help text, with both drawing on
 * the front-end table and RECORD_TASKS, so that what is accepted and what is described come from
 * the same entries. parse_options walks the arguments once from left to right and returns at the
 * first one it cannot use, with the reason in error. Rules that depend on the whole line, such as
 * an option given before its front end, wait until the walk is over. The caller must look at error
 * before the other fields, since they may be half filled.
 */
#include "app/options.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "app/front_ends.h"
#include "host/shown_text.h"

namespace app {

namespace {

// 1 and 8 as "1" and "8", 1.5 as "1.5".
std::string number_text(double n) {
  char text[32];
  // to_chars writes no terminating zero, so the string is cut at the end pointer it returns. With
  // no precision given it picks the shortest text that reads back as the same double, at most 24
  // characters.
  return std::string(text, std::to_chars(text, text + sizeof text, n).ptr);
}

std::string option_text(std::string_view name, std::string_view value_name) {
  std::string text = "--" + std::string(name);
  if (!value_name.empty()) text += " " + std::string(value_name);
  return text;
}

// A line of --help: the option, then what it does, in a column of their own.
std::string help_line(std::string option, std::string_view what) {
  // The width is at least 13, and for longer options one more than their length: "--csv" gets 8
  // spaces, a 20-character option gets one. Without the max, resize would cut long options short.
  option.resize(std::max<std::size_t>(option.size() + 1, 13), ' ');
  return "  " + option + std::string(what) + "\n";
}

// "--a", "--a and --b", "--a, --b and --c".
std::string listed(std::span<const host::Option> options) {
  std::string text;
  for (std::size_t i = 0; i < options.size(); ++i) {
    // The separator goes before an item, so the last one gets " and " and the first gets none.
    if (i > 0) text += i + 1 == options.size() ? " and " : ", ";
    text += "--" + std::string(options[i].name);
  }
  return text;
}

// Both pointers refer to entries of the front-end table and own nothing; the name is about which
// front end an option belongs to.
struct Owned {
  const host::FrontEnd* front_end;
  const host::Option* option;
};

// The option of that name and the front end it belongs to (the first that
// has it), if any has.
std::optional<Owned> find_option(std::string_view name) {
  for (const host::FrontEnd* f : front_ends()) {
    for (const host::Option& o : f->options) {
      if (o.name == name) return Owned{f, &o};
    }
  }
  return std::nullopt;
}

bool has_option(const host::FrontEnd& f, std::string_view name) {
  return std::any_of(f.options.begin(), f.options.end(), [&](const host::Option& o) { return o.name == name; });
}

// The option's number written as `value`, if it is one in its range.
std::optional<double> number_for(const host::Option& option, std::string_view value) {
  double n = 0;
  const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n, std::chars_format::fixed);
  // All of the text must be used up, so "8x" is refused, as is "1e1", because the fixed format
  // stops at the exponent. The range test is written as a negation because from_chars accepts
  // "nan", which fails both comparisons and so is refused too.
  if (ec != std::errc{} || end != value.data() + value.size() || !(n >= option.least && n <= option.most)) {
    return std::nullopt;
  }
  return n;
}

// The error for an option given that belongs to another front end than the
// one asked for, "" for none; without a front end asked for, the settings
// wait for whichever runs.
std::string options_of_another(const host::FrontEnd* front_end, const std::vector<Owned>& given) {
  for (const Owned& g : given) {
    // Looked up by name, not by owner: find_option gives the first front end with that option,
    // while the one asked for may have an option of the same name.
    if (front_end == nullptr || has_option(*front_end, g.option->name)) continue;
    const std::size_t n = g.front_end->options.size();
    return listed(g.front_end->options) + (n == 1 ? " is" : " are") + " for the " + std::string(g.front_end->name) +
           "; the " + std::string(front_end->name) + " has " + (n == 2 ? "neither" : "none");
  }
  return "";
}

// The tasks of --record.
struct RecordTaskOption {
  std::string_view name;
  std::string_view value_name;  // empty for none
  RecordTask task;
  std::string_view what;
};
// The order here is the order in the usage and the help. Each RecordTask but None needs a row,
// because record_task_option counts on finding one.
constexpr RecordTaskOption RECORD_TASKS[] = {
    {"csv", "", RecordTask::Csv, "write every answer kept to standard output, as CSV"},
    {"import", "FILE", RecordTask::Import, "add the answers of a CSV file (as --csv writes it)"},
    {"forget", "", RecordTask::Forget, "delete every answer kept, after asking Y/N"},
};

const RecordTaskOption* record_task_named(std::string_view name) {
  for (const RecordTaskOption& t : RECORD_TASKS) {
    if (t.name == name) return &t;
  }
  return nullptr;
}

const RecordTaskOption& record_task_option(RecordTask task) {
  // The result of the search is dereferenced unchecked, so the task must not be None; callers test
  // for that first.
  return *std::find_if(std::begin(RECORD_TASKS), std::end(RECORD_TASKS),
                       [&](const RecordTaskOption& t) { return t.task == task; });
}

// The error for --record and its tasks given as they cannot be used, "" for none.
std::string record_options_refused(const Options& o) {
  const std::string task =
      o.record_task == RecordTask::None ? "" : "--" + std::string(record_task_option(o.record_task).name);
  // The checks run from the broadest to the narrowest: a task without --record, then --record
  // against --no-record, then a task together with a front end or its settings.
  if (!o.record) return task.empty() ? "" : task + " goes with --record, as in kuku --record " + task;
  if (!o.keep_record) return "--record and --no-record exclude each other";
  if (task.empty()) return "";  // the record screen, on a front end as a drill is
  if (o.front_end != nullptr || !o.settings.empty()) return task + " plays no drill, so it takes no front end";
  return "";
}

}  // namespace

// The front ends by name, each with its options; the tasks of --record.
std::string usage_line() {
  // A sorted copy, since the table's own order is the one in which front ends are tried.
  std::vector<const host::FrontEnd*> by_name(front_ends().begin(), front_ends().end());
  std::sort(by_name.begin(), by_name.end(), [](const auto* a, const auto* b) { return a->name < b->name; });
  std::string choices;
  for (const host::FrontEnd* f : by_name) {
    if (!choices.empty()) choices += " | ";
    choices += "--" + std::string(f->name);
    for (const host::Option& o : f->options) choices += " [" + option_text(o.name, o.value_name) + "]";
  }
  std::string tasks;
  for (const RecordTaskOption& t : RECORD_TASKS) {
    tasks += (tasks.empty() ? "" : " | ") + option_text(t.name, t.value_name);
  }
  return "usage: kuku [" + choices + "] [--no-record] [--help] [--version]\n       kuku --record [" + choices +
         "]\n       kuku --record (" + tasks + ")\n";
}

std::string usage_text() {
  std::string text = usage_line() + "A multiplication-table drill for young pupils, as on the PC-9801.\n";
  for (const host::FrontEnd* f : front_ends()) text += help_line("--" + std::string(f->name), f->what);
  for (const host::FrontEnd* f : front_ends()) {
    for (const host::Option& o : f->options) text += help_line(option_text(o.name, o.value_name), o.what);
  }
  text += help_line("--no-record", "play without keeping the answers");
  text += help_line("--record", "instead of a drill, the record screen (any key ends it), or with one of these:");
  for (const RecordTaskOption& t : RECORD_TASKS) text += help_line(option_text(t.name, t.value_name), t.what);
  return text +
         "Each answer is kept in $XDG_DATA_HOME/kuku/record.sqlite3 (XDG_DATA_HOME is ~/.local/share unless set).\n"
         "Keys: digits and Enter answer, Backspace corrects, F1 or Esc quits (then Y or N).\n";
}

// An error outranks --help and --version in main, so "--help" followed by an unknown option
// reports the unknown option.
Options parse_options(int argc, const char* const* argv) {
  Options o;
  o.settings.argv = argv;
  std::vector<Owned> given;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // For "--import=a.csv" the '=' is at 8, so 6 characters from position 2 give "import". Without
    // '=', find returns npos, and npos - 2 is still so large that substr takes the rest. Arguments
    // without the leading dashes get an empty name, which skips the table lookups.
    const std::string_view name = arg.rfind("--", 0) == 0 ? arg.substr(2, arg.find('=') - 2) : std::string_view();
    const bool has_value = arg.find('=') != std::string_view::npos;
    const auto owned = name.empty() ? std::nullopt : find_option(name);
    const RecordTaskOption* task = name.empty() ? nullptr : record_task_named(name);
    if (arg == "--help" || arg == "-h") {
      o.help = true;
    } else if (arg == "--version") {
      o.version = true;
    } else if (arg == "--no-record") {
      o.keep_record = false;
    } else if (arg == "--record") {
      o.record = true;
    } else if (task != nullptr && (has_value || i + 1 < argc || task->value_name.empty())) {
      // Giving the same task twice is let through; for --import the later file replaces the
      // earlier.
      if (o.record_task != RecordTask::None && o.record_task != task->task) {
        o.error = "--" + std::string(record_task_option(o.record_task).name) + " and --" + std::string(task->name) +
                  " exclude each other";
        return o;
      }
      o.record_task = task->task;
      if (!task->value_name.empty()) {
        // Splits at the first '=', so "--import=a=b.csv" names the file a=b.csv. Otherwise the
        // next argument is consumed; the branch's condition has made sure that there is one.
        o.import_file = has_value ? std::string(arg.substr(arg.find('=') + 1)) : std::string(argv[++i]);
        if (o.import_file.empty()) {
          o.error = std::string(arg) + " needs a file";
          return o;
        }
      } else if (has_value) {
        o.error = "--" + std::string(task->name) + " takes no value";
        return o;
      }
    } else if (task != nullptr) {
      // Reached when a task that needs a file is the last argument and has no '='.
      o.error = std::string(arg) + " needs a file";
      return o;
    } else if (!has_value && !name.empty() && find_front_end(name) != nullptr) {
      const host::FrontEnd* f = find_front_end(name);
      // Whichever came last would silently win otherwise.
      if (o.front_end != nullptr && o.front_end != f) {
        o.error = "--" + std::string(o.front_end->name) + " and " + std::string(arg) + " exclude each other";
        return o;
      }
      o.front_end = f;
    } else if (owned && owned->option->value_name.empty() && !has_value) {
      // A plain switch is recorded as 1. Written with '=' it matches neither this branch nor the
      // next and ends as an unknown option.
      o.settings.set(owned->option->name, 1);
      given.push_back(*owned);
    } else if (owned && !owned->option->value_name.empty()) {
      const host::Option& option = *owned->option;
      std::string_view value;
      if (has_value) {
        value = arg.substr(arg.find('=') + 1);
      } else if (i + 1 < argc) {
        value = argv[++i];
      } else {
        o.error = std::string(arg) + " needs a number";
        return o;
      }
      const std::optional<double> n = number_for(option, value);
      if (!n) {
        o.error = "--" + std::string(option.name) + " takes a number from " + number_text(option.least) + " to " +
                  number_text(option.most) + ", such as " + std::string(option.example) + ", not \"" +
                  host::shown_text(value) + "\"";
        return o;
      }
      o.settings.set(option.name, *n);
      given.push_back(*owned);
    } else {
      // Bare words and single-dash arguments other than -h also end here.
      o.error = "unknown option \"" + host::shown_text(arg) + "\"";
      return o;
    }
  }
  // Checked after the loop because a setting may come before the front end it is meant for; the
  // --record rules are consulted only if this finds nothing.
  o.error = options_of_another(o.front_end, given);
  if (o.error.empty()) o.error = record_options_refused(o);
  return o;
}

}  // namespace app
