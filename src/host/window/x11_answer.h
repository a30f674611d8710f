// Whether an X display answers at all, asked before SDL opens it: Xlib
// waits for the server's first words with no time limit and through every
// signal, so a server that takes the connection and never speaks (stopped,
// or a stalled forwarded display) would hold kuku's start for good.
#pragma once

namespace host::window::x11 {

enum class Answer {
  Answered,     // or nothing is there to wait for: SDL finds out the rest
  Silent,       // the connection was taken, and nothing said in the time
  Interrupted,  // `also` became readable first
};

// Connects to `display` (as DISPLAY names it) where Xlib would, asks for the
// connection's setup, and waits up to `timeout_ms` for the first byte of any
// reply, even a refusal, or until `also` (a descriptor) can be read.
Answer display_answer(const char* display, int also, int timeout_ms);

}  // namespace host::window::x11
