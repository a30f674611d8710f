// The real binary in a real terminal emulator, xterm on a headless X server
// (Xvfb), for what tmux does not do as emulators do: xterm with
// alternateScroll turns the mouse wheel into arrow keys on the alternate
// screen unless the program asks for mouse reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "support/process.h"
#include "tmux_pane.h"

namespace {

using test::read_file;

// Runs kuku in xterm, `environment` before it, turns the wheel `notches`
// down and as many up, types 7 and, if `quit`, quits; the bytes kuku wrote
// are kept in dir/log (by script(1), which stands between them and changes
// nothing). Every wait is for something seen: the window, the drill, the
// echo, the end.
std::string wheel_in_xterm(const e2e::TempDir& dir, const std::string& environment, int notches, bool quit) {
  const std::string d = dir.path();
  std::remove((d + "/log").c_str());
  std::remove((d + "/status").c_str());
  std::remove((d + "/shell.pid").c_str());
  const std::string script = R"sh(
set -e
until_seen() { n=0; until eval "$1"; do n=$((n + 1)); [ $n -lt 400 ] || { echo "never seen: $1"; exit 1; }; sleep 0.05; done; }
# On the way out everything started here ends, in order: kuku (its shell then
# writes the status, and script and xterm end with it), then the server.
# Where the run failed, what the server said.
finish() {
  status=$?
  [ $status = 0 ] || { echo "display :$(cat "$DIR/display" 2>/dev/null), the server said:"; cat "$DIR/xvfb.log"; echo "the probe met:"; sort "$DIR/probe.log" 2>/dev/null | uniq -c; }
  if [ -s "$DIR/shell.pid" ]; then
    shell=$(cat "$DIR/shell.pid")
    kill $(cat "/proc/$shell/task/$shell/children" 2>/dev/null) 2>/dev/null || :
  fi
  [ -z "${xterm-}" ] || wait "$xterm" 2>/dev/null || :
  [ -z "${xvfb-}" ] || { kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; } || :
  exit $status
}
trap finish EXIT
# The server takes the first free display itself and writes its number once
# it takes connections, so no two tests' servers race for one. Kept as it is
# between clients (no reset when the last one goes). The number of an earlier
# run's server goes first: the shell truncates the file only once the server's
# process runs, which can be after the wait below has read the old number.
rm -f "$DIR/display" "$DIR/probe.log"
Xvfb -displayfd 3 -noreset -screen 0 1024x768x24 -nolisten tcp 3>"$DIR/display" >"$DIR/xvfb.log" 2>&1 &
xvfb=$!
until_seen 'grep -qx "[0-9][0-9]*" "$DIR/display"'
export DISPLAY=":$(cat "$DIR/display")"
until_seen 'xdotool getmouselocation >/dev/null 2>>"$DIR/probe.log"'
xterm -geometry 80x25 -xrm 'XTerm*alternateScroll: true' -e script -qfc "echo \$\$ > $DIR/shell.pid; $KUKU; echo status=\$? > $DIR/status" "$DIR/log" &
xterm=$!
until_seen 'window=$(xdotool search --onlyvisible --class xterm | head -n 1); [ -n "$window" ]'
until_seen 'grep -q "$(printf "\357\274\246\357\274\221")" "$DIR/log"'  # the F1 label: the drill is drawn
xdotool mousemove --window "$window" 200 200
xdotool click --repeat "$NOTCHES" --delay 30 5
xdotool click --repeat "$NOTCHES" --delay 30 4
xdotool type 7
until_seen 'grep -q "$(printf "\357\274\227")" "$DIR/log"'  # its echo, after whatever the wheel did
[ "$QUIT" = 1 ] || exit 0
xdotool key F1
xdotool key y
xdotool key a
until_seen '[ -s "$DIR/status" ]'
)sh";
  FILE* f = std::fopen((d + "/wheel.sh").c_str(), "w");
  std::fputs(script.c_str(), f);
  std::fclose(f);
  const test::CommandResult r = test::run_command(
      "cd " + d + " && DIR=" + d + " NOTCHES=" + std::to_string(notches) + " QUIT=" + (quit ? "1" : "0") + " KUKU=" + e2e::shell_quote(environment + KUKU_BINARY " --terminal") +
      " timeout 60 sh wheel.sh 2>&1");
  EXPECT_EQ(r.status, 0) << r.output;
  return read_file(d + "/log");
}

std::size_t bells_before_the_echo(const std::string& log) {
  const std::string before = log.substr(0, log.find("\xEF\xBC\x97"));
  return static_cast<std::size_t>(std::count(before.begin(), before.end(), '\a'));
}

TEST(TerminalInXterm, TheMouseWheelDoesNothing) {
  e2e::TempDir dir;
  const std::string log = wheel_in_xterm(dir, "", 6, true);
  EXPECT_NE(log.find("\x1b[?1000h"), std::string::npos) << "no mouse reports asked for";
  EXPECT_EQ(bells_before_the_echo(log), 0u) << "the wheel rang the bell";
  EXPECT_EQ(read_file(dir.path() + "/status"), "status=0\n");
  EXPECT_NE(log.rfind("\x1b[?1000l"), std::string::npos) << "mouse reports left on";
  EXPECT_GT(log.rfind("\x1b[?1000l"), log.rfind("\x1b[?1000h"));

  // The same entry without the mouse: the wheel's arrows ring, so the count
  // works (one notch, whose arrows the key buffer holds with the 7).
  const test::CommandResult tic = test::run_command(
      "printf 'kuku-no-mouse|xterm without the mouse,\\n\\tkmous@, use=xterm,\\n' > " + dir.path() +
      "/no-mouse.ti && tic -x -o " + dir.path() + "/terminfo " + dir.path() + "/no-mouse.ti 2>&1");
  ASSERT_EQ(tic.status, 0) << tic.output;
  EXPECT_GT(bells_before_the_echo(wheel_in_xterm(dir, "TERMINFO=" + dir.path() + "/terminfo TERM=kuku-no-mouse ", 1, false)),
            0u);
}

}  // namespace
