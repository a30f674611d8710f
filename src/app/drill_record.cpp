#include "app/drill_record.h"

#include <pthread.h>

#include <csignal>
#include <exception>
#include <future>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

#include "app/system_moment.h"
#include "drill/listener.h"
#include "drill/program.h"
#include "drill/score.h"
#include "host/front_end.h"
#include "host/shown_text.h"
#include "host/system_clock.h"
#include "record/keeper.h"
#include "record_sqlite/sqlite_store.h"

namespace app {

namespace {

// The system's clocks: the time of day in the local time zone, and the
// monotonic clock for how long an answer took.
class SystemClock : public record::Clock {
 public:
  record::Moment now() override { return system_moment(); }
  std::uint64_t steady_ms() override { return host::system_monotonic_ns() / 1'000'000; }
};

// This user's record, opened on a thread of its own once the drill's first
// frame is shown (open_beside), so that neither that frame nor its first
// answer waits for
// the file to be read through once (some 50 ms for a record of years): a
// pupil takes longer than that to read the first question and answer it.
// A write that comes before the opening is done waits for it. A fault
// opening it is the first write's. The session is kept from its first
// answer or its end, with that write: a drill lost before either leaves
// nothing. The thread takes no signal: they are the drill's.
class RecordOpenedBeside : public record::Store {
 public:
  ~RecordOpenedBeside() override {
    if (opening_.valid()) opening_.wait();
  }

  void start_session(const record::Session&) override {}

  // Begins the opening on its thread; before it, a write opens the record
  // itself.
  void open_beside() {
    if (opening_.valid() || store_) return;
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &before);
    try {
      opening_ = std::async(std::launch::async, open);
    } catch (const std::system_error&) {
      // No thread to be had: the first write opens it.
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
  }
  void add_answer(const record::Answer& answer, const record::Session& session) override {
    opened().add_answer(answer, session);
  }
  void end_session(const record::Session& session) override { opened().end_session(session); }
  std::vector<record::Answer> answers() override { return opened().answers(); }
  std::vector<record::Session> sessions() override { return opened().sessions(); }

  // Where an unreadable file was set aside when the record was opened.
  std::optional<std::filesystem::path> set_aside() {
    if (!store_ && opening_.valid()) {
      try {
        store_ = opening_.get();
      } catch (const std::exception&) {
        // Its fault is the first write's to say, with where the file went.
      }
    }
    return store_ ? store_->set_aside() : std::nullopt;
  }

 private:
  static std::unique_ptr<record_sqlite::SqliteStore> open() {
    auto store = std::make_unique<record_sqlite::SqliteStore>(record_sqlite::record_file());
    store->ready_for_answers();
    return store;
  }

  record_sqlite::SqliteStore& opened() {
    if (!store_) store_ = opening_.valid() ? opening_.get() : open();
    return *store_;
  }

  std::future<std::unique_ptr<record_sqlite::SqliteStore>> opening_;
  std::unique_ptr<record_sqlite::SqliteStore> store_;
};

// The keeper, told of the drill; the record opened once the first question
// is on the screen.
class KeeperOpeningTheRecord : public drill::Listener {
 public:
  KeeperOpeningTheRecord(record::Keeper& keeper, RecordOpenedBeside& store, pc98::Machine& computer)
      : keeper_(keeper), store_(store), computer_(computer) {}
  void question_shown(std::uint16_t left, std::uint16_t right) override {
    if (!first_shown_) {
      first_shown_ = true;
      computer_.show_screen();
      store_.open_beside();
    }
    keeper_.question_shown(left, right);
  }
  void answer_judged(std::uint16_t left, std::uint16_t right, std::int16_t answer, bool correct) override {
    keeper_.answer_judged(left, right, answer, correct);
  }
  void drill_ended(const drill::Tally& tally, std::uint16_t score) override { keeper_.drill_ended(tally, score); }

 private:
  record::Keeper& keeper_;
  RecordOpenedBeside& store_;
  pc98::Machine& computer_;
  bool first_shown_ = false;
};

}  // namespace

std::string set_aside_words(const std::filesystem::path& aside) {
  return "kuku: the record could not be read, so it was set aside as " + host::shown_path(aside) +
         " and a new one begun\n";
}

record::Ending ending_of(const pc98::ProgramBreak& b) {
  switch (b.cause()) {
    case pc98::BreakCause::BreakKey:
      return record::Ending::Interrupted;
    case pc98::BreakCause::Closed:
      return record::Ending::Closed;
    case pc98::BreakCause::Signal:
      break;
  }
  // An INT sent by kill breaks off as Ctrl-C does.
  return b.status() == host::exit_status_for_signal(SIGINT) ? record::Ending::Interrupted : record::Ending::Signal;
}

void DrillRecord::play(pc98::Machine& computer, std::string_view front_end) {
  if (!keep_) {
    drill::run_program(computer);
    return;
  }
  const std::optional<record::FrontEnd> kept_as = record::front_end_named(front_end);
  RecordOpenedBeside store;
  SystemClock clock;
  record::Keeper keeper(kept_as ? &store : nullptr, clock, kept_as.value_or(record::FrontEnd::Terminal),
                        kept_as ? "" : "the record has no name for the front end " + std::string(front_end));
  // Said however the drill ends.
  struct Closing {
    RecordOpenedBeside& store;
    const record::Keeper& keeper;
    std::string& words;
    ~Closing() {
      if (const auto aside = store.set_aside()) words += set_aside_words(*aside);
      if (!keeper.trouble().empty()) words += "kuku: this session's answers were not kept: " + keeper.trouble() + "\n";
    }
  } closing{store, keeper, closing_words_};
  try {
    KeeperOpeningTheRecord listener(keeper, store, computer);
    drill::run_program(computer, &listener);
  } catch (const pc98::ProgramBreak& b) {
    keeper.end(ending_of(b));
    throw;
  }
}

}  // namespace app
