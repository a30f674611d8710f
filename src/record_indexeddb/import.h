// What an import adds to the page's record: the answers of a file (an
// exported CSV) that are not kept already, and the sessions they join. It
// follows the same rule as the programs' record, so that a record taken
// from one to the other and back never holds an answer twice:
//
// - An answer is kept already when one of the same moment (to the second),
//   question, answer and session (its start to the second, and its front
//   end) is; as many of those as are kept are not added again, so a file
//   imported twice adds nothing the second time, and two alike in a file are
//   two answers.
// - An answer joins the session kept that started in that second with that
//   front end, or a new one, of which nothing but its start is known
//   (unfinished); its counts and score take in the answers added to it.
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
