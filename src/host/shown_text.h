// Text from outside the program (the environment, the command line, a file's
// name) as a message quotes it.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace host {

// The most characters a message quotes of one outside text, with the
// marker of a cut among them.
inline constexpr std::size_t SHOWN_TEXT_CHARACTERS = 60;
inline constexpr std::string_view SHOWN_TEXT_CUT = "...";

// `text` with its control characters (C0, DEL, C1) and its bytes that are
// no character written as \xNN, so that nothing in it acts on the terminal;
// longer than SHOWN_TEXT_CHARACTERS, it is cut there, never inside a
// character or an escape, and ends with SHOWN_TEXT_CUT.
std::string shown_text(std::string_view text);

// A path as a message quotes it: its folder and its last name each as
// shown_text shows them, so that the name of a file (such as the one a
// record was set aside as) is never cut off after a long folder.
std::string shown_path(const std::filesystem::path& path);

}  // namespace host
