// The record of the drill a run plays: the keeper over this user's record,
// told of each answer as the drill judges it and of how the drill ended.
// Whatever the record meets, the drill plays on; what went wrong is said
// once the front end has given the screen back.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "pc98/host.h"
#include "pc98/machine.h"
#include "record/record.h"

namespace app {

// The line that says where an unreadable record was set aside.
std::string set_aside_words(const std::filesystem::path& aside);

// How a drill broken off ended, by what broke it off.
record::Ending ending_of(const pc98::ProgramBreak& b);

class DrillRecord {
 public:
  // `keep` false (--no-record): the drill plays and nothing is kept.
  explicit DrillRecord(bool keep) : keep_(keep) {}

  // Runs the drill on `computer`, keeping it as played on the front end of
  // that name. A break leaves as it came, the drill ended by it first.
  void play(pc98::Machine& computer, std::string_view front_end);

  // The lines for stderr at the end: an unreadable record set aside, and
  // why this session's answers were not kept; empty when all was kept.
  const std::string& closing_words() const { return closing_words_; }

 private:
  bool keep_;
  std::string closing_words_;
};

}  // namespace app
