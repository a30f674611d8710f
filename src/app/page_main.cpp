// The page's program: the drill over the browser's host, one drill after
// another on the same page (the page has one front end, so no table). After
// the final key the page shows the blank screen the drill leaves, and its
// "start again" button (or Enter) starts the next drill.
//
// Each drill is kept in the page's record (IndexedDB) as it is played. The
// record screen, which the page's button asks for, is a program of its own
// on a machine of its own, run at the drill's key wait or between drills:
// the drill's machine is left as it was, so that the drill goes on where it
// stood once any key ends the record screen.
#include <emscripten.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "app/page_words.h"
#include "app/system_moment.h"
#include "drill/program.h"
#include "host/browser/browser_host.h"
#include "host/browser/keys.h"
#include "host/system_clock.h"
#include "host/typed_characters.h"
#include "pc98/machine.h"
#include "record/csv.h"
#include "record/keeper.h"
#include "record/screen.h"
#include "record_indexeddb/import.h"
#include "record_indexeddb/indexeddb_store.h"
#include "record_indexeddb/rows.h"

namespace {

// The keyboard buffer of the machine the keys are for: the drill's, the
// record screen's while it shows; none between drills, when keys are
// dropped.
pc98::KeyBuffer* drill_keyboard = nullptr;
// The page's one host and its record, made as the program starts (never
// waiting, so made outside main, which does).
host::browser::BrowserHost page_host(app::big_glyph_words, app::page_fields(), app::page_status);
record_indexeddb::IndexedDbStore page_store;
// The keeper of the drill that runs, if one does.
record::Keeper* drill_keeper = nullptr;

EM_JS(void, page_ready, (), { kuku_page.ready(); });
EM_ASYNC_JS(void, page_wait_start_again, (), { await kuku_page.waitStartAgain(); });
EM_JS(void, page_record_shown, (int shown), { kuku_page.recordShown(shown); });
// Once true after the page asked for the record screen again while it
// showed (its record changed): the screen is drawn anew from it.
EM_JS(int, page_record_asked_again, (), { return kuku_page.interludeAsked(); });

std::uint64_t steady_ms() { return host::system_monotonic_ns() / 1'000'000; }

// The page's clocks: the time of day where the pupil is, with its offset,
// and a steady count of milliseconds that stands still while the record
// screen shows, so that an answer's time is the pupil's at the question.
class PageClock : public record::Clock {
 public:
  record::Moment now() override { return app::system_moment(); }
  std::uint64_t steady_ms() override { return ::steady_ms() - aside_ms_; }
  // Time that is no answer's.
  void set_aside(std::uint64_t ms) { aside_ms_ += ms; }

 private:
  std::uint64_t aside_ms_ = 0;
};
PageClock page_clock;

}  // namespace

// What never waits is in app (page.cmake): the less of the program that can
// be suspended, the smaller and faster the page.
namespace app {
namespace {

// Each of these on its own, never inlined into a function that waits.

// What the record screen shows, as the page read it last, and said.
[[gnu::noinline]] record::RecordSummary summary_said() {
  record::RecordSummary summary = page_store.summary();
  page_host.announce(record_words(summary));
  return summary;
}

// Off the stack, as every machine: its screen is large.
[[gnu::noinline]] std::unique_ptr<pc98::Machine> new_machine() { return std::make_unique<pc98::Machine>(page_host); }

}  // namespace
}  // namespace app

namespace {

// The record screen on `m`, read from the record as it is now, until any
// key; drawn again whenever the page asks again meanwhile. The keys are
// the record screen's while it shows.
void show_the_record(pc98::Machine& m) {
  const std::uint64_t from = steady_ms();
  pc98::KeyBuffer* const keys_before = drill_keyboard;
  drill_keyboard = &m.keyboard();
  page_record_shown(1);
  do {
    page_store.load_summary();
    record::show_record(m, app::summary_said());
  } while (page_record_asked_again() != 0);
  page_record_shown(0);
  drill_keyboard = keys_before;
  page_clock.set_aside(steady_ms() - from);
}

}  // namespace

// Called by the page for every key press, also while the drill is suspended
// in a wait (that is when keys come).
extern "C" EMSCRIPTEN_KEEPALIVE void kuku_key(const char* code, const char* key, int shift, int caps_lock,
                                              int command) {
  if (drill_keyboard == nullptr) return;
  const auto k = host::browser::key_code(code, key, {shift != 0, caps_lock != 0, command != 0});
  // Lost when the buffer is full, as on the machine.
  if (k) drill_keyboard->push(*k);
}

// Called by the page for text that came with no key press of its own: what
// an input method commits, what an on-screen keyboard types. Each character
// is one key.
extern "C" EMSCRIPTEN_KEEPALIVE void kuku_text(const char* utf8) {
  if (drill_keyboard == nullptr) return;
  for (const pc98::KeyCode k : host::keys_of_text(utf8)) drill_keyboard->push(k);
}

// Called by the page when the canvas's backing store changes size.
extern "C" EMSCRIPTEN_KEEPALIVE void kuku_canvas_size(int width, int height) { page_host.resize(width, height); }

// Called by the page as it is closed or left (pagehide): the drill's
// session ends so, with the score it would have shown. A page the browser
// keeps as it was, and brings back (pageshow), goes on with the same drill.
extern "C" EMSCRIPTEN_KEEPALIVE void kuku_page_left() {
  if (drill_keeper != nullptr) drill_keeper->end(record::Ending::PageClosed);
}
extern "C" EMSCRIPTEN_KEEPALIVE void kuku_page_back() {
  if (drill_keeper != nullptr) drill_keeper->resume();
}

// The record's files, which the page works while the record screen shows;
// it reads the record before it calls in.
EM_JS(void, page_save_csv, (const char* csv, int length, int answers), {
  kuku_page.saveCsv(HEAPU8.slice(csv, csv + length), answers);
});
EM_JS(void, page_import_bytes, (char* into), { kuku_page.importBytes(HEAPU8.subarray(into)); });
EM_JS(void, page_import_refused, (int line, const char* why, int length), {
  kuku_page.importRefused(line, UTF8ToString(why, length));
});
EM_JS(void, page_import_add, (const double* answers, int answer_count, const double* sessions, int session_count,
                              int already_kept), {
  kuku_page.importAdd(HEAPF64.subarray(answers >> 3), answer_count, HEAPF64.subarray(sessions >> 3), session_count,
                      already_kept);
});

// A file to read in larger than this is no record of answers (a decade of
// drills is a few megabytes), and would not fit the page's memory.
constexpr int MOST_IMPORT_BYTES = 32 << 20;

// The CSV of every answer kept, as kuku --record --csv writes it, for the
// page to save.
extern "C" EMSCRIPTEN_KEEPALIVE void kuku_csv() {
  const std::vector<record::Answer> answers = page_store.answers();
  const std::string csv = record::csv_of(answers);
  page_save_csv(csv.data(), static_cast<int>(csv.size()), static_cast<int>(answers.size()));
}

// A CSV of `length` bytes, which the page holds, read in: the answers not
// kept already, and the sessions they join, for the page to keep all in
// one; or the line that is no answer, and nothing added.
extern "C" EMSCRIPTEN_KEEPALIVE void kuku_import(int length) {
  const auto refuse = [](std::size_t line, const std::string& why) {
    page_import_refused(static_cast<int>(line), why.data(), static_cast<int>(why.size()));
  };
  if (length < 0 || length > MOST_IMPORT_BYTES) return refuse(0, "the file is too large for a record of answers");
  std::string text(static_cast<std::size_t>(length), '\0');
  page_import_bytes(text.data());
  const record::CsvAnswers read = record::answers_of_csv(text);
  if (read.error) return refuse(read.error->line, read.error->what);
  const record_indexeddb::Additions added =
      record_indexeddb::additions_of(page_store.answers(), page_store.sessions(), read.answers);
  std::vector<double> answers, sessions;
  for (const record::Answer& a : added.answers) record_indexeddb::append_row(a, answers);
  for (const record::Session& s : added.sessions) record_indexeddb::append_row(s, sessions);
  page_import_add(answers.data(), static_cast<int>(added.answers.size()), sessions.data(),
                  static_cast<int>(added.sessions.size()), static_cast<int>(added.already_kept));
}

int main() {
  page_host.set_interlude([] { show_the_record(*app::new_machine()); });
  for (bool first = true;; first = false) {
    // A fresh machine for each drill, kept until the next: its blank screen
    // is shown again after the record screen between drills.
    const std::unique_ptr<pc98::Machine> computer = app::new_machine();
    drill_keyboard = &computer->keyboard();
    // The keys typed while the page loaded come in now, into the first
    // drill's buffer.
    if (first) page_ready();
    {
      record::Keeper keeper(&page_store, page_clock, record::FrontEnd::Page);
      drill_keeper = &keeper;
      drill::run_program(*computer, &keeper);
      drill_keeper = nullptr;
    }
    drill_keyboard = nullptr;
    page_host.program_ended(computer->screen());
    for (;;) {
      page_wait_start_again();
      if (!page_host.interlude_if_asked()) break;
      page_host.program_ended(computer->screen());
    }
  }
}
