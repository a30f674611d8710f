// What an import adds to the page's record: the answers of a file (an
// exported CSV) that are not kept already, and the sessions they join, by
// the rule of record/import.h. A new session's counts and score take in the
// answers added to it, as a kept one's do.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "record/record.h"

namespace record_indexeddb {

struct Additions {
  // In the file's order, each with the start of the session it joins.
  std::vector<record::Answer> answers;
  // Each session an answer joins, as it is to be kept: a kept one with its
  // new counts, or a new one.
  std::vector<record::Session> sessions;
  std::size_t already_kept = 0;
};

Additions additions_of(std::span<const record::Answer> kept, std::span<const record::Session> sessions,
                       std::span<const record::Answer> imported);

}  // namespace record_indexeddb
