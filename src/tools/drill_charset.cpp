// Lists every character the drill can put on its text layer, in the terms of
// the font generator's --only list: "half HH" for a half-width byte, "full N"
// for a full-width character by its index in the font's JIS table. The web
// page's font holds only these, which keeps the page small.
//
// The list is made by writing the drill's own texts through the machine's
// console, as the drill does, and reading back the cells they fill: the
// messages (their counts with every digit), the answer field's full-width
// echo, the big glyphs' rows; and by drawing the record screen, which the
// page shows too, with every state of a fact and a drill's date in it.
//
//   kuku_drill_charset OUT.txt
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <string_view>

#include "console/text.h"
#include "drill/messages.h"
#include "glyph/font.h"
#include "host/scripted/scripted_host.h"
#include "host/shown_text.h"
#include "pc98/machine.h"
#include "record/screen.h"
#include "view/text_font.h"

namespace {

class Charset {
 public:
  Charset() : computer_(host_) {}

  // Writes one text on a cleared text layer and keeps the characters it left.
  void write(std::string_view text, std::int32_t value = 0) {
    computer_.console_stream().clear_text();
    console::print_format(computer_, text, value);
    collect();
  }
  void draw_record(const record::RecordSummary& summary) {
    record::draw_record(computer_, summary);
    collect();
  }
  void write_wide(std::string_view half_width) {
    computer_.console_stream().clear_text();
    console::print_wide(computer_, 1, 1, half_width.data(), static_cast<std::int16_t>(half_width.size()));
    collect();
  }

  void save(const char* path) const {
    std::ofstream out(path);
    for (unsigned code : half_) out << "half " << std::hex << code << std::dec << '\n';
    for (std::size_t index : full_) out << "full " << index << '\n';
    if (!out) throw std::runtime_error("cannot write " + host::shown_text(path));
  }

 private:
  void collect() {
    for (const pc98::TextCell& cell : computer_.screen().cells) {
      if (cell.part == pc98::CellPart::Single && cell.code < 0x100) half_.insert(cell.code);
      if (cell.part == pc98::CellPart::Lead) {
        if (const auto index = view::text_font::full_width_index(cell.code)) full_.insert(*index);
      }
    }
  }

  host::ScriptedHost host_;
  pc98::Machine computer_;
  std::set<unsigned> half_;
  std::set<std::size_t> full_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: kuku_drill_charset OUT.txt\n", stderr);
    return 2;
  }
  try {
    Charset charset;
    // A count with every digit in it.
    for (const pc98::SjisText& m : drill::ALL_MESSAGES) charset.write(m.sjis, 1234567890);
    charset.write(drill::QUIT_PROMPT_BLANKS);
    std::string halves;
    for (const console::WideChar& w : console::wide_chars) halves += static_cast<char>(w.half);
    charset.write(halves);
    charset.write_wide(halves);
    // The big glyphs, a row's worth at a time so that nothing scrolls away.
    const std::string_view font(glyph::detail::FONT_TEXT);
    for (std::size_t at = 0; at < font.size(); at += pc98::TEXT_COLUMNS) {
      charset.write(font.substr(at, pc98::TEXT_COLUMNS));
    }
    record::RecordSummary record;
    record.facts[0] = {record::FactState::RightFirstTime, record::FactState::RightAfterRetry, record::FactState::Missed};
    record.last_sessions = {{{2026, 12, 31}, 100}};
    charset.draw_record(record);
    charset.save(argv[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kuku_drill_charset: %s\n", e.what());
    return 1;
  }
  return 0;
}
