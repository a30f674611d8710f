#include "app/record_tasks.h"

#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/drill_record.h"
#include "host/front_end.h"
#include "host/shown_text.h"
#include "record/csv.h"
#include "record_sqlite/sqlite_store.h"

namespace app {

namespace {

// A file to import larger than this is no record of answers kept (a
// decade of drills is a few megabytes).
constexpr std::size_t MOST_IMPORT_BYTES = std::size_t{256} << 20;

class TaskFailed : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

void write_csv(record_sqlite::SqliteStore& store) {
  const std::string csv = record::csv_of(store.answers());
  if (std::fwrite(csv.data(), 1, csv.size(), stdout) != csv.size() || std::fflush(stdout) != 0) {
    throw TaskFailed("the CSV cannot be written out (" + std::string(std::strerror(errno)) + ")");
  }
}

// The whole file, read to its end (a pipe too, such as /dev/stdin).
std::string file_text(const std::string& name) {
  const std::string shown = host::shown_path(name);
  std::error_code ignored;
  if (std::filesystem::is_directory(name, ignored)) throw TaskFailed(shown + " is a folder, not a CSV file");
  std::ifstream in(name, std::ios::binary);
  if (!in) throw TaskFailed("cannot read " + shown + " (" + std::strerror(errno) + ")");
  std::string text;
  std::array<char, 65536> buffer{};
  while (in.read(buffer.data(), buffer.size()) || in.gcount() > 0) {
    text.append(buffer.data(), static_cast<std::size_t>(in.gcount()));
    if (text.size() > MOST_IMPORT_BYTES) throw TaskFailed(shown + " is too large for a record of answers");
  }
  if (in.bad()) throw TaskFailed("cannot read " + shown + " (" + std::strerror(errno) + ")");
  return text;
}

void import_csv(record_sqlite::SqliteStore& store, const std::string& name) {
  const record::CsvAnswers read = record::answers_of_csv(file_text(name));
  if (read.error) {
    throw TaskFailed(host::shown_path(name) + ", line " + std::to_string(read.error->line) + ": " + read.error->what +
                     "; nothing was added");
  }
  const record_sqlite::Imported done = store.add_answers(read.answers);
  std::printf("kuku: %zu answers added from %s, %zu kept already\n", done.added, host::shown_path(name).c_str(),
              done.already_kept);
}

// Y or y, or yes in any case, and nothing else on the line.
bool said_yes(std::FILE* answers) {
  char line[64] = {};
  if (std::fgets(line, sizeof line, answers) == nullptr) return false;
  std::string word(line);
  while (!word.empty() && std::isspace(static_cast<unsigned char>(word.back())) != 0) word.pop_back();
  for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return word == "y" || word == "yes";
}

void forget(record_sqlite::SqliteStore& store, const std::filesystem::path& file, std::FILE* answers) {
  std::fprintf(stderr, "kuku: forget every answer kept in %s? (Y/N) ", host::shown_path(file).c_str());
  std::fflush(stderr);
  if (!said_yes(answers)) {
    std::fputs("kuku: nothing was forgotten\n", stderr);
    return;
  }
  store.forget();
  std::fputs("kuku: the record is forgotten\n", stderr);
}

}  // namespace

int run_record_task(const Options& options, std::FILE* answers) {
  try {
    const std::filesystem::path file = record_sqlite::record_file();
    record_sqlite::SqliteStore store(file);
    if (const auto& aside = store.set_aside()) std::fputs(set_aside_words(*aside).c_str(), stderr);
    switch (options.record_task) {
      case RecordTask::Csv:
        write_csv(store);
        break;
      case RecordTask::Import:
        import_csv(store, options.import_file);
        break;
      case RecordTask::Forget:
        forget(store, file, answers);
        break;
      case RecordTask::None:
        break;
    }
    return 0;
  } catch (const std::runtime_error& e) {  // a StoreError or a TaskFailed
    std::fprintf(stderr, "kuku: %s\n", e.what());
    return host::EXIT_ERROR;
  }
}

std::optional<record::RecordSummary> read_record_summary() {
  try {
    // The whole file is checked only where what the screen reads of it is
    // damaged: reading all of a record of years before the first frame
    // would keep the pupil waiting for it.
    record_sqlite::SqliteStore store(record_sqlite::record_file(), record_sqlite::SqliteStore::Check::Header);
    record::RecordSummary summary = store.summary();
    if (const auto& aside = store.set_aside()) std::fputs(set_aside_words(*aside).c_str(), stderr);
    return summary;
  } catch (const record::StoreError& e) {
    std::fprintf(stderr, "kuku: the record cannot be shown: %s\n", e.what());
    return std::nullopt;
  }
}

}  // namespace app
