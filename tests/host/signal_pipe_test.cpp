#include "host/signal_pipe.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using host::SignalPipe;
using namespace std::chrono_literals;

bool readable(int fd, int timeout_ms = 0) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, timeout_ms) == 1;
}

TEST(SignalPipe, GivesTheSignalsBackInTheOrderTheyCame) {
  SignalPipe signals({SIGUSR1, SIGUSR2}, SignalPipe::Restart::Yes);
  EXPECT_FALSE(readable(signals.fd()));
  raise(SIGUSR2);
  raise(SIGUSR1);
  raise(SIGUSR2);
  EXPECT_TRUE(readable(signals.fd()));
  EXPECT_EQ(signals.take(), (std::vector<int>{SIGUSR2, SIGUSR1, SIGUSR2}));
  EXPECT_FALSE(readable(signals.fd()));
  EXPECT_TRUE(signals.take().empty());
}

extern "C" void earlier_handler(int) {}

TEST(SignalPipe, PutsBackTheActionsThatWereThere) {
  struct sigaction earlier {};
  earlier.sa_handler = earlier_handler;
  sigemptyset(&earlier.sa_mask);
  struct sigaction kept {};
  ASSERT_EQ(sigaction(SIGUSR1, &earlier, &kept), 0);
  {
    SignalPipe signals({SIGUSR1}, SignalPipe::Restart::No);
    EXPECT_EQ(signals.previous(SIGUSR1).sa_handler, earlier_handler);
    EXPECT_THROW(signals.previous(SIGUSR2), std::logic_error);
    EXPECT_THROW(SignalPipe({SIGUSR2}, SignalPipe::Restart::No), std::logic_error) << "a second pipe at once";
  }
  struct sigaction now {};
  sigaction(SIGUSR1, &kept, &now);
  EXPECT_EQ(now.sa_handler, earlier_handler);
  // Another may catch signals once the first is gone.
  SignalPipe again({SIGUSR1}, SignalPipe::Restart::No);
  raise(SIGUSR1);
  EXPECT_EQ(again.take(), std::vector<int>{SIGUSR1});
}

// The handler's write fails once the pipe is full; the code it interrupted
// must still find errno as it left it.
TEST(SignalPipe, ASignalIntoAFullPipeLeavesErrnoAlone) {
  SignalPipe signals({SIGUSR1}, SignalPipe::Restart::Yes);
  const int size = fcntl(signals.fd(), F_SETPIPE_SZ, 4096);
  ASSERT_GT(size, 0);
  for (int i = 0; i < size; ++i) raise(SIGUSR1);
  errno = ERANGE;
  raise(SIGUSR1);
  EXPECT_EQ(errno, ERANGE);
  EXPECT_EQ(signals.take().size(), static_cast<std::size_t>(size));
}

// The system call `thread` (a thread of this process) is blocked in, as the
// kernel says: its number, then its first argument.
std::string blocked_in(pid_t thread) {
  std::ifstream in("/proc/self/task/" + std::to_string(thread) + "/syscall");
  std::string number, first;
  in >> number >> first;
  return number + " " + first;
}

struct RestartCase {
  const char* name;
  SignalPipe::Restart restart;
};

class Restarting : public ::testing::TestWithParam<RestartCase> {};

// A read blocked on an empty pipe when the signal comes: without restart it
// ends (EINTR), as the window's wait must; with restart it goes on to read
// the byte written after the signal was taken.
TEST_P(Restarting, ABlockedReadEndsOnlyWithoutRestart) {
  const SignalPipe::Restart restart = GetParam().restart;
  SignalPipe signals({SIGUSR1}, restart);
  int data[2];
  ASSERT_EQ(pipe(data), 0);
  const pthread_t reader = pthread_self();
  const auto reader_id = static_cast<pid_t>(syscall(SYS_gettid));
  std::ostringstream reading;
  reading << SYS_read << " 0x" << std::hex << data[0];
  bool was_blocked = false, taken = false;
  std::thread kicker([&] {
    for (const auto until = std::chrono::steady_clock::now() + 20s; std::chrono::steady_clock::now() < until;
         std::this_thread::sleep_for(1ms)) {
      if (blocked_in(reader_id) == reading.str()) {
        was_blocked = true;
        break;
      }
    }
    if (was_blocked) {
      pthread_kill(reader, SIGUSR1);
      taken = readable(signals.fd(), 20000);
    }
    [[maybe_unused]] const ssize_t n = write(data[1], "x", 1);
  });
  char c = 0;
  const ssize_t n = read(data[0], &c, 1);
  const int error = errno;
  kicker.join();
  close(data[0]);
  close(data[1]);
  ASSERT_TRUE(was_blocked) << "the read was never seen blocked";
  ASSERT_TRUE(taken) << "the signal was not taken";
  if (restart == SignalPipe::Restart::Yes) {
    EXPECT_EQ(n, 1);
    EXPECT_EQ(c, 'x');
  } else {
    EXPECT_EQ(n, -1);
    EXPECT_EQ(error, EINTR);
  }
  EXPECT_EQ(signals.take(), std::vector<int>{SIGUSR1});
}

INSTANTIATE_TEST_SUITE_P(Choices, Restarting,
                         ::testing::Values(RestartCase{"without_restart", SignalPipe::Restart::No},
                                           RestartCase{"with_restart", SignalPipe::Restart::Yes}),
                         [](const ::testing::TestParamInfo<RestartCase>& i) { return std::string(i.param.name); });

}  // namespace
