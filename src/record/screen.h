// The record screen: a program over the machine beside the drill's, so that
// every front end shows it unchanged. It shows the table of the hundred facts,
// each cell coloured and marked by how the fact went the last time it was
// asked; the scores of the last drills as bars with their dates; the days,
// drills and answers so far. Any key ends it.
//
// Only drills in which something was answered count: a drill left at once
// has no score worth a bar, nor a place among the drills practised.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "pc98/machine.h"
#include "record/facts.h"
#include "record/record.h"

namespace record {

// A day of the calendar where the pupil was.
struct LocalDate {
  std::int64_t year = 1970;
  int month = 1, day = 1;
  friend bool operator==(const LocalDate&, const LocalDate&) = default;
};

// Days from 1970-01-01 in local time, the moment's own offset applied.
std::int64_t local_day(const Moment& m);
LocalDate date_of_day(std::int64_t day);

struct SessionScore {
  LocalDate date;  // when it started
  std::uint16_t score = 0;
  friend bool operator==(const SessionScore&, const SessionScore&) = default;
};

// As many bars as the screen has rows for.
inline constexpr std::size_t SHOWN_SESSIONS = 16;

struct RecordSummary {
  FactTable facts{};
  // The last drills, at most SHOWN_SESSIONS, the oldest first and the newest last.
  std::vector<SessionScore> last_sessions;
  std::uint64_t days = 0;      // distinct local dates on which something was answered
  std::uint64_t sessions = 0;  // drills with at least one answer
  std::uint64_t answers = 0;
};

// From everything kept, each in the order it happened.
RecordSummary summarize(std::span<const Answer> answers, std::span<const Session> sessions);
// The same from what a store counts for itself, so that it need not read
// years of answers: the table of facts (which the answers of the drills in
// which each fact was last answered give as all of them do: see facts.h),
// the answers kept, and the local days on which they were given.
RecordSummary summarize(const FactTable& facts, std::uint64_t answers, std::uint64_t days,
                        std::span<const Session> sessions);

// The screen's places, as text positions (column, row) from 1. Cell k of a
// row is the right factor k: four columns, the mark in the middle two.
inline constexpr std::int16_t TITLE_ROW = 1;
inline constexpr std::int16_t FACTOR_LABEL_COLUMN = 2;  // the left factors, down the side
inline constexpr std::int16_t FIRST_CELL_COLUMN = 5;
inline constexpr std::int16_t CELL_COLUMNS = 4;
inline constexpr std::int16_t FACTOR_LABEL_ROW = 3;  // the right factors, along the top
inline constexpr std::int16_t FIRST_FACT_ROW = 5;
inline constexpr std::int16_t FACT_ROW_STEP = 2;
inline constexpr std::int16_t SIDE_COLUMN = 49;  // the totals and the bars
inline constexpr std::int16_t TOTALS_ROW = 3;
inline constexpr std::int16_t RECENT_SCORES_ROW = 7;
inline constexpr std::int16_t FIRST_BAR_ROW = 8;
inline constexpr std::int16_t BAR_COLUMN = 55;
inline constexpr std::int16_t BAR_COLUMNS = 20;  // a score of 100 fills them
inline constexpr std::int16_t LEGEND_ROW = 25;

// Draws the whole screen.
void draw_record(pc98::Machine& m, const RecordSummary& s);
// Draws it, waits for any key (keys typed before it showed do not count),
// and clears the screen.
void show_record(pc98::Machine& m, const RecordSummary& s);

}  // namespace record
