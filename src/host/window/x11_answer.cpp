#include "host/window/x11_answer.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace host::window::x11 {

namespace {

using Clock = std::chrono::steady_clock;

// Where a display's server listens: its local socket, or a host's TCP port.
struct Place {
  bool local = true;
  std::string host;
  long number = 0;
};

// DISPLAY as Xlib reads it: [protocol/][host]:number[.screen], local for no
// host or "unix" as host or protocol. None for what is not probed here
// (DECnet's "host::n", a socket named by its path): SDL opens those as it can.
std::optional<Place> place_of(std::string display) {
  if (display.empty() || display[0] == '/') return std::nullopt;
  std::string protocol;
  if (const auto slash = display.find('/'); slash != std::string::npos) {
    protocol = display.substr(0, slash);
    display.erase(0, slash + 1);
  }
  const auto colon = display.rfind(':');
  if (colon == std::string::npos || (colon > 0 && display[colon - 1] == ':')) return std::nullopt;
  const char* digits = display.c_str() + colon + 1;
  if (std::isdigit(static_cast<unsigned char>(*digits)) == 0) return std::nullopt;
  char* end = nullptr;
  const long number = std::strtol(digits, &end, 10);
  if ((*end != '\0' && *end != '.') || number > 65535 - 6000) return std::nullopt;
  Place p;
  p.host = display.substr(0, colon);
  p.number = number;
  p.local = protocol == "unix" || p.host.empty() || p.host == "unix";
  if (p.host.size() > 2 && p.host.front() == '[' && p.host.back() == ']') p.host = p.host.substr(1, p.host.size() - 2);
  return p;
}

struct Address {
  sockaddr_storage storage{};
  socklen_t length = 0;
  const sockaddr* get() const { return reinterpret_cast<const sockaddr*>(&storage); }
};

// Where Xlib connects, in its order: on Linux the abstract socket, then the
// socket's file; a host's addresses as the resolver gives them.
std::vector<Address> addresses(const Place& p) {
  std::vector<Address> all;
  if (p.local) {
    const std::string path = "/tmp/.X11-unix/X" + std::to_string(p.number);
    for (const std::size_t nul_first : {1u, 0u}) {
      Address a;
      auto* un = reinterpret_cast<sockaddr_un*>(&a.storage);
      un->sun_family = AF_UNIX;
      std::memcpy(un->sun_path + nul_first, path.data(), path.size());
      // An abstract name is its bytes alone, a file's ends with a NUL.
      a.length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
      all.push_back(a);
    }
    return all;
  }
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(p.host.c_str(), std::to_string(6000 + p.number).c_str(), &hints, &found) != 0) return all;
  for (const addrinfo* i = found; i != nullptr; i = i->ai_next) {
    Address a;
    if (i->ai_addrlen > sizeof a.storage) continue;
    std::memcpy(&a.storage, i->ai_addr, i->ai_addrlen);
    a.length = i->ai_addrlen;
    all.push_back(a);
  }
  freeaddrinfo(found);
  return all;
}

enum class Ready { Yes, TimedOut, Also };

// Waits until `fd` has `events` (a negative fd: nothing but the time and
// `also`), `until` has come, or `also` can be read.
Ready wait_for(int fd, short events, int also, Clock::time_point until) {
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count();
    pollfd fds[2] = {{fd, events, 0}, {also, POLLIN, 0}};
    const int n = poll(fds, 2, static_cast<int>(std::max<decltype(left)>(left, 0)));
    if (n < 0 && errno != EINTR) return Ready::Yes;  // poll itself failed: the next step says how it stands
    if (fds[1].revents != 0) return Ready::Also;
    if (n > 0) return Ready::Yes;
    if (Clock::now() >= until) return Ready::TimedOut;
  }
}

// Connects the non-blocking `fd` by `until`. Yes with `error` 0 once
// connected, with connect's errno once refused.
Ready connect_by(int fd, const Address& a, int also, Clock::time_point until, int& error) {
  error = 0;
  while (connect(fd, a.get(), a.length) != 0) {
    if (errno == EAGAIN) {
      // A local server whose queue of connections is full takes none: asked
      // again a little later, as Xlib's blocking connect would wait.
      const Ready r = wait_for(-1, 0, also, std::min(until, Clock::now() + std::chrono::milliseconds(10)));
      if (r == Ready::Also || Clock::now() >= until) return r == Ready::Also ? r : Ready::TimedOut;
      continue;
    }
    if (errno != EINPROGRESS) {
      error = errno;
      return Ready::Yes;
    }
    const Ready r = wait_for(fd, POLLOUT, also, until);
    if (r != Ready::Yes) return r;
    socklen_t size = sizeof error;
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) error = errno;
    return Ready::Yes;
  }
  return Ready::Yes;
}

struct Socket {
  int fd;
  ~Socket() {
    if (fd >= 0) close(fd);
  }
};

Answer answer_of(Ready r) {
  if (r == Ready::Also) return Answer::Interrupted;
  return r == Ready::TimedOut ? Answer::Silent : Answer::Answered;
}

}  // namespace

Answer display_answer(const char* display, int also, int timeout_ms) {
  const Clock::time_point until = Clock::now() + std::chrono::milliseconds(timeout_ms);
  const std::optional<Place> place = display != nullptr ? place_of(display) : std::nullopt;
  if (!place) return Answer::Answered;
  for (const Address& a : addresses(*place)) {
    const Socket s{socket(a.storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)};
    if (s.fd < 0) continue;
    int error = 0;
    const Ready connected = connect_by(s.fd, a, also, until, error);
    if (connected != Ready::Yes) return answer_of(connected);
    // Not there or refused: the next place, as Xlib tries it.
    if (error != 0) continue;
    // The setup request with no authorization, in little-endian order
    // ('l'), protocol 11.0: a server that wants a cookie refuses it at
    // once, which is an answer as good as any.
    static constexpr unsigned char SETUP[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    if (send(s.fd, SETUP, sizeof SETUP, MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof SETUP)) {
      return Answer::Answered;  // gone at once: SDL says so
    }
    return answer_of(wait_for(s.fd, POLLIN, also, until));
  }
  // Nothing listens: SDL says it cannot open the display.
  return Answer::Answered;
}

}  // namespace host::window::x11
