// Any bytes as a file to import: no crash, and every file read is written
// back as CSV that reads as the same answers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "record/csv.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const record::CsvAnswers read =
      record::answers_of_csv(std::string_view(reinterpret_cast<const char*>(data), size));
  if (read.error) {
    if (!read.answers.empty() || read.error->line == 0 || read.error->what.empty()) std::abort();
    return 0;
  }
  const record::CsvAnswers again = record::answers_of_csv(record::csv_of(read.answers));
  if (again.error || again.answers != read.answers) std::abort();
  return 0;
}
