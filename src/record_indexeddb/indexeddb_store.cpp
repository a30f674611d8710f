#include "record_indexeddb/indexeddb_store.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "record/facts.h"
#include "record_indexeddb/rows.h"

namespace record_indexeddb {

namespace {

// The page's side lives in kuku_page.record (page.js).
EM_JS(void, page_record_layout, (const char* text, int length), {
  kuku_page.record.layout(UTF8ToString(text, length));
});
// A session's row, and an answer's row or none, written in one transaction;
// the script knows their widths from the layout.
EM_JS(void, page_record_keep, (const double* session, const double* answer), {
  kuku_page.record.keep(HEAPF64.subarray(session >> 3), answer ? HEAPF64.subarray(answer >> 3) : null);
});
EM_ASYNC_JS(void, page_record_load, (), { await kuku_page.record.load(); });
EM_ASYNC_JS(void, page_record_load_summary, (int shown), { await kuku_page.record.loadSummary(shown); });
// 0: the answers, 1: their days, 2: the sessions in which something was answered.
EM_JS(double, page_record_total, (int which), { return kuku_page.record.total(which); });
EM_JS(int, page_record_count, (int sessions), { return kuku_page.record.count(sessions); });
EM_JS(void, page_record_rows, (int sessions, double* rows), {
  kuku_page.record.rows(sessions, HEAPF64.subarray(rows >> 3));
});

void keep(const record::Session& session, const record::Answer* answer) {
  std::vector<double> s, a;
  append_row(session, s);
  if (answer != nullptr) append_row(*answer, a);
  page_record_keep(s.data(), answer != nullptr ? a.data() : nullptr);
}

// Every row the script read of one store, those that stand for a value.
template <class Value, std::size_t WIDTH>
std::vector<Value> read_rows(bool sessions, std::optional<Value> (*of_row)(std::span<const double, WIDTH>)) {
  const auto n = static_cast<std::size_t>(std::max(0, page_record_count(sessions ? 1 : 0)));
  std::vector<double> rows(n * WIDTH);
  if (n > 0) page_record_rows(sessions ? 1 : 0, rows.data());
  std::vector<Value> out;
  out.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    if (auto v = of_row(std::span<const double, WIDTH>(rows.data() + i * WIDTH, WIDTH))) out.push_back(*v);
  }
  return out;
}

}  // namespace

IndexedDbStore::IndexedDbStore() {
  const std::string text = layout();
  page_record_layout(text.data(), static_cast<int>(text.size()));
}

void IndexedDbStore::start_session(const record::Session& session) { keep(session, nullptr); }
void IndexedDbStore::add_answer(const record::Answer& answer, const record::Session& session) {
  keep(session, &answer);
}
void IndexedDbStore::end_session(const record::Session& session) { keep(session, nullptr); }

void IndexedDbStore::load() { page_record_load(); }
void IndexedDbStore::load_summary() {
  page_record_load_summary(static_cast<int>(record::SHOWN_SESSIONS));
}

std::vector<record::Answer> IndexedDbStore::answers() {
  return read_rows<record::Answer, ANSWER_ROW>(false, answer_of_row);
}

std::vector<record::Session> IndexedDbStore::sessions() {
  return read_rows<record::Session, SESSION_ROW>(true, session_of_row);
}

record::RecordSummary IndexedDbStore::summary() {
  const auto total = [](int which) { return static_cast<std::uint64_t>(std::max(0.0, page_record_total(which))); };
  // The sessions read are the last ones shown; the count is of them all.
  record::RecordSummary s = record::summarize(record::fact_table(answers()), total(0), total(1), sessions());
  s.sessions = total(2);
  return s;
}

}  // namespace record_indexeddb
