#include "app/options.h"

#include "app/front_ends.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

app::Options parse(std::vector<const char*> args) {
  args.insert(args.begin(), "kuku");
  return app::parse_options(static_cast<int>(args.size()), args.data());
}

TEST(Options, ChooseTheFrontEndAndItsSettings) {
  EXPECT_EQ(parse({}).front_end, nullptr);
  EXPECT_EQ(parse({"--terminal"}).front_end, app::find_front_end("terminal"));
  const app::Options w = parse({"--window", "--scale", "3", "--mute"});
  EXPECT_EQ(w.front_end, app::find_front_end("window"));
  EXPECT_EQ(w.settings.value("scale"), 3);
  EXPECT_EQ(w.settings.value("mute"), 1);
  EXPECT_EQ(parse({"--scale=4"}).settings.value("scale"), 4);
  EXPECT_TRUE(parse({"--help"}).help);
  EXPECT_TRUE(parse({"--version"}).version);
}

TEST(Options, RefuseWhatTheyCannotUse) {
  for (const auto& args : std::vector<std::vector<const char*>>{
           {"--frobnicate"}, {"-x"}, {"file.txt"}, {"--scale"}, {"--scale", "0"}, {"--scale", "9"},
           {"--scale", "2x"}, {"--scale=", "2"}, {"--scale", "-1"}, {"--window", "--terminal"},
           {"--terminal", "--window"}, {"--terminal", "--scale", "2"}, {"--mute", "--terminal"}}) {
    EXPECT_FALSE(parse(args).error.empty()) << testing::PrintToString(args);
  }
}

}  // namespace
