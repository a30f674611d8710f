// Some libraries print to stderr what kuku says better itself, or what is
// no news to the pupil: ALSA when there is no sound card, Wayland's client
// library when there is no Wayland. Quiet for the life of the object.
#pragma once

#include <fcntl.h>
#include <unistd.h>

namespace host::window {

class QuietStderr {
 public:
  QuietStderr() : saved_(fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0)) {
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null >= 0) {
      dup2(null, STDERR_FILENO);
      close(null);
    }
  }
  ~QuietStderr() {
    if (saved_ >= 0) {
      dup2(saved_, STDERR_FILENO);
      close(saved_);
    }
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_;
};

}  // namespace host::window
