// A made-up record of a few weeks of practice, the same every time, with
// every state of the table in it: the record screen's picture is drawn from
// it.
#pragma once

#include <vector>

#include "record/record.h"

namespace tools {

struct SampleRecord {
  std::vector<record::Answer> answers;
  std::vector<record::Session> sessions;
};

// Three weeks of December 2026 in Tokyo, most days one drill and some two,
// the harder facts missed more often early on; a few facts never asked.
SampleRecord record_sample();

}  // namespace tools
