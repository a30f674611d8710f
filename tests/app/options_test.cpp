/*
 * Checks how the command line of kuku is read: the options and record tasks that accepted words
 * give, the errors for refused ones, and the layout of the usage and help texts. The parsing tests
 * go through parse, which supplies the program's name, and look at the returned Options. The usage
 * test instead rebuilds the expected line from the table of front ends and takes the real one
 * apart against it.
 */
#include "app/options.h"

#include "app/front_ends.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Puts the program's name at index 0, as in a real argv, so a test lists only the words after it.
// The count includes that name, and no null pointer follows the last word, so the parser has to go
// by the count.
app::Options parse(std::vector<const char*> args) {
  args.insert(args.begin(), "kuku");
  return app::parse_options(static_cast<int>(args.size()), args.data());
}

TEST(Options, ChooseTheFrontEndAndItsSettings) {
  // Naming no front end leaves the pointer null; parsing picks no default of its own.
  EXPECT_EQ(parse({}).front_end, nullptr);
  EXPECT_EQ(parse({"--terminal"}).front_end, app::find_front_end("terminal"));
  const app::Options w = parse({"--window", "--scale", "3", "--mute"});
  EXPECT_EQ(w.front_end, app::find_front_end("window"));
  EXPECT_EQ(w.settings.value("scale"), 3);
  // An option that takes no value is stored as 1 when given.
  EXPECT_EQ(w.settings.value("mute"), 1);
  EXPECT_EQ(parse({"--scale=4"}).settings.value("scale"), 4);
  EXPECT_EQ(parse({"--scale", "1.5"}).settings.value("scale"), 1.5);
  EXPECT_EQ(parse({"--scale=2.75"}).settings.value("scale"), 2.75);
  EXPECT_TRUE(parse({"--help"}).help);
  EXPECT_TRUE(parse({"--version"}).version);
}

// The record is kept unless --no-record; --record is a task on the record
// instead of a drill, given as one of its options.
TEST(Options, KeepTheRecordOrDoATaskOnIt) {
  EXPECT_TRUE(parse({}).keep_record);
  EXPECT_FALSE(parse({}).record);
  const app::Options plain = parse({"--no-record", "--window", "--mute"});
  EXPECT_FALSE(plain.keep_record);
  EXPECT_EQ(plain.front_end, app::find_front_end("window"));
  EXPECT_EQ(plain.error, "");
  struct Row {
    std::vector<const char*> args;
    app::RecordTask task;
    const char* file;
  };
  // The task may stand before or after --record. The last row shows that whatever follows the
  // equals sign is the file name, even with leading dashes and a space in it.
  for (const Row& r : {Row{{"--record"}, app::RecordTask::None, ""},
                       Row{{"--window", "--record", "--scale", "2"}, app::RecordTask::None, ""},
                       Row{{"--record", "--csv"}, app::RecordTask::Csv, ""},
                       Row{{"--csv", "--record"}, app::RecordTask::Csv, ""},
                       Row{{"--record", "--forget"}, app::RecordTask::Forget, ""},
                       Row{{"--record", "--import", "old.csv"}, app::RecordTask::Import, "old.csv"},
                       Row{{"--import=--odd name.csv", "--record"}, app::RecordTask::Import, "--odd name.csv"}}) {
    const app::Options o = parse(r.args);
    EXPECT_EQ(o.error, "") << testing::PrintToString(r.args);
    EXPECT_TRUE(o.record);
    EXPECT_EQ(o.record_task, r.task);
    // Tasks other than Import leave the file name empty.
    EXPECT_EQ(o.import_file, r.file);
  }
}

TEST(Options, RefuseTheRecordsTasksWhereTheyCannotBeUsed) {
  struct Row {
    std::vector<const char*> args;
    const char* error;
  };
  // Each row pins the exact message. The two forms of --import without a file differ in it: the
  // joined form keeps its equals sign. The last two rows show that a task refuses a front end's
  // setting just as it refuses the front end itself.
  for (const Row& r : {
           Row{{"--csv"}, "--csv goes with --record, as in kuku --record --csv"},
           Row{{"--import", "a.csv"}, "--import goes with --record, as in kuku --record --import"},
           Row{{"--record", "--csv", "--forget"}, "--csv and --forget exclude each other"},
           Row{{"--record", "--import"}, "--import needs a file"},
           Row{{"--record", "--import="}, "--import= needs a file"},
           Row{{"--record", "--csv=x"}, "--csv takes no value"},
           Row{{"--record", "--csv", "--no-record"}, "--record and --no-record exclude each other"},
           Row{{"--record", "--csv", "--terminal"}, "--csv plays no drill, so it takes no front end"},
           Row{{"--record", "--forget", "--scale", "2"}, "--forget plays no drill, so it takes no front end"},
       }) {
    EXPECT_EQ(parse(r.args).error, r.error) << testing::PrintToString(r.args);
  }
}

TEST(Options, RefuseWhatTheyCannotUse) {
  // Only the presence of an error matters here. 0.9 and 8.5 lie just outside the range of 1 to 8,
  // and 1e0 is refused for its form although it equals 1. In the row with "--scale=" and "2", the
  // empty value is not filled from the next word.
  for (const auto& args : std::vector<std::vector<const char*>>{
           {"--frobnicate"}, {"-x"}, {"file.txt"}, {"--scale"}, {"--scale", "0"}, {"--scale", "9"},
           {"--scale", "2x"}, {"--scale=", "2"}, {"--scale", "-1"}, {"--scale", "0.9"},
           {"--scale", "8.5"}, {"--scale", "nan"}, {"--scale", "inf"}, {"--scale", "1e0"}, {"--window", "--terminal"},
           {"--terminal", "--window"}, {"--terminal", "--scale", "2"}, {"--mute", "--terminal"}}) {
    EXPECT_FALSE(parse(args).error.empty()) << testing::PrintToString(args);
  }
}

// The usage and --help list every front end of the table with its own
// options, so a front end's folder is all that adds one.
TEST(Options, UsageAndHelpComeFromTheTable) {
  // Not const, since the parts already checked are cut off its end below.
  std::string line = app::usage_line();
  const std::string help = app::usage_text();
  for (const host::FrontEnd* f : app::front_ends()) {
    const std::string name = "--" + std::string(f->name);
    EXPECT_NE(line.find(name), std::string::npos) << name;
    // The space after the name keeps a front end from being found in a longer name that begins the
    // same way.
    EXPECT_NE(help.find("  " + name + " "), std::string::npos) << name;
    EXPECT_NE(help.find(std::string(f->what)), std::string::npos) << name;
    for (const host::Option& o : f->options) {
      const std::string option = "--" + std::string(o.name);
      // The closing bracket is left out of the search because a value's name may stand before it.
      EXPECT_NE(line.find("[" + option), std::string::npos) << option;
      EXPECT_NE(help.find(std::string(o.what)), std::string::npos) << option;
    }
  }
  // One choice a front end, by name, each with its own options and no
  // other's: [--a [--x] | --b [--y N]] [--no-record] [--help] [--version];
  // then the record screen with the same choices, and the record's tasks,
  // each on a line of its own.
  const std::string tasks = "       kuku --record (--csv | --import FILE | --forget)\n";
  // Sizes are unsigned: with a shorter line the subtraction below would wrap round and substr
  // would throw, so the test stops here instead.
  ASSERT_GT(line.size(), tasks.size());
  EXPECT_EQ(line.substr(line.size() - tasks.size()), tasks);
  for (const char* option : {"  --no-record ", "  --record ", "  --csv ", "  --import FILE ", "  --forget "}) {
    EXPECT_NE(help.find(option), std::string::npos) << option;
  }
  line.resize(line.size() - tasks.size());
  // The newline in the search ties the match to the start of a line. Adding 1 steps over it, so
  // screen starts with its indent and line keeps the newline that tail ends in.
  const std::size_t screen_at = line.find("\n       kuku --record [");
  ASSERT_NE(screen_at, std::string::npos) << line;
  const std::string screen = line.substr(screen_at + 1);
  line.resize(screen_at + 1);
  const std::string head = "usage: kuku [", tail = "] [--no-record] [--help] [--version]\n";
  // With a start of 0, rfind can match only at the very beginning.
  ASSERT_EQ(line.rfind(head, 0), 0u) << line;
  ASSERT_GT(line.size(), head.size() + tail.size());
  ASSERT_EQ(line.compare(line.size() - tail.size(), tail.size(), tail), 0) << line;
  std::vector<const host::FrontEnd*> by_name(app::front_ends().begin(), app::front_ends().end());
  // The usage lists its choices in order of name, whatever the order of the table; sorting this
  // copy of the pointers leaves the table alone.
  std::sort(by_name.begin(), by_name.end(), [](const auto* a, const auto* b) { return a->name < b->name; });
  std::string choices = line.substr(head.size(), line.size() - head.size() - tail.size());
  // Has to come before the loop below, which uses up choices.
  EXPECT_EQ(screen, "       kuku --record [" + choices + "]\n");
  for (std::size_t i = 0; i < by_name.size(); ++i) {
    // Takes one choice off the front. In "--a [--x] | --b" the bar is found at 9, the choice is
    // the nine characters before it, and the rest starts at 12, past the three of the separator.
    // For the last choice find gives npos, so substr takes everything and choices becomes empty.
    const std::size_t bar = choices.find(" | ");
    const std::string choice = choices.substr(0, bar);
    choices = bar == std::string::npos ? "" : choices.substr(bar + 3);
    std::string expected = "--" + std::string(by_name[i]->name);
    for (const host::Option& o : by_name[i]->options) {
      expected += " [--" + std::string(o.name) + (o.value_name.empty() ? "" : " " + std::string(o.value_name)) + "]";
    }
    EXPECT_EQ(choice, expected) << "choice " << i << " of " << line;
  }
  // The loop runs once per front end, so a surplus choice would show only as text left over here.
  EXPECT_EQ(choices, "") << "more choices than front ends: " << line;
}

TEST(Options, AnOptionOfAnotherFrontEndIsRefusedNamingItsOwner) {
  // The message is the same whichever option comes first and names both settings, though each row
  // gives only one.
  for (const auto& args : std::vector<std::vector<const char*>>{{"--terminal", "--mute"}, {"--scale=2", "--terminal"}}) {
    EXPECT_EQ(parse(args).error, "--scale and --mute are for the window; the terminal has neither");
  }
  // Without a front end asked for, the settings wait for whichever runs.
  EXPECT_EQ(parse({"--mute"}).error, "");
}

// What the error quotes of a word never acts on the terminal, readable text
// stays as it is, and a long word is cut.
TEST(Options, ShowControlCharactersOfAnUnknownOptionEscaped) {
  struct Row {
    const char* arg;
    const char* shown;
  };
  // A byte is escaped when it is a control character or no part of valid UTF-8, while the yen sign
  // C2 A5 passes unchanged. The literal before "1m" is split because a hexadecimal escape would
  // otherwise take the 1 as a further digit.
  for (const Row& r : {Row{"--\x1b[2J\x1b]0;title\x07", "--\\x1B[2J\\x1B]0;title\\x07"},
                       Row{"--x\x7f\x9b", "--x\\x7F\\x9B"},
                       Row{"--\xc2\x9b" "1m", "--\\xC2\\x9B1m"},  // CSI as a UTF-8 C1 control
                       Row{"--\xe3\x81", "--\\xE3\\x81"},       // a character cut off
                       Row{"--\xc0\xaf", "--\\xC0\\xAF"},       // overlong
                       Row{"--くく", "--くく"}, Row{"--\xc2\xa5", "--\xc2\xa5"}}) {
    SCOPED_TRACE(r.shown);
    EXPECT_EQ(parse({r.arg}).error, std::string("unknown option \"") + r.shown + "\"");
  }
  EXPECT_EQ(parse({"--scale", "\x1b[31m"}).error, "--scale takes a number from 1 to 8, such as 1.5, not \"\\x1B[31m\"");
  // However long the word, the error is a line.
  const std::string long_option = "--" + std::string(10000, 'x');
  // The dashes count towards the cut: two of them and 55 letters make 57 characters, and the three
  // dots bring the quoted word to 60.
  EXPECT_EQ(parse({long_option.c_str()}).error, "unknown option \"--" + std::string(55, 'x') + "...\"");
  const std::string long_value = std::string(10000, '9');
  // A refused value is cut at the same length, here 57 nines and the dots.
  EXPECT_EQ(parse({"--scale", long_value.c_str()}).error,
            "--scale takes a number from 1 to 8, such as 1.5, not \"" + std::string(57, '9') + "...\"");
}

}  // namespace
