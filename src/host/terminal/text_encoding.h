// The character set the terminal is spoken to in, as its locale says: UTF-8,
// or one of Japan's own two, EUC-JP and Shift_JIS. The locale is read from
// the environment as the C library would choose it, without loading one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace host::terminal {

enum class Encoding : unsigned char { Utf8, EucJp, ShiftJis };

// The character set a locale's name gives ("ja_JP.eucJP" gives "eucJP");
// "UTF-8" for C and POSIX, which most terminals show as UTF-8 whatever they
// are called; empty when the name leaves it to the locale's own definition.
std::string charset_of_locale(std::string_view locale);

// The encoding of a character set's name, however it is spelt; nothing for
// a set that cannot show the drill's Japanese.
std::optional<Encoding> encoding_of_charset(std::string_view charset);

// The encoding of the locale in effect (LC_ALL, else LC_CTYPE, else LANG).
// Throws std::runtime_error with a sentence for the user when it cannot
// show Japanese.
Encoding locale_encoding();

// Appends `c` in `encoding`; false, with nothing appended, for a character
// the encoding does not have.
bool append_encoded(std::string& out, char32_t c, Encoding encoding);

// How many bytes the character that `lead` starts takes in `encoding`: 1
// for ASCII and for Shift_JIS's half-width katakana, 0 for a byte that
// starts none.
std::size_t character_length(std::uint8_t lead, Encoding encoding);
// True when `b` may follow `lead` in one character of `encoding`.
bool continues_character(std::uint8_t lead, std::uint8_t b, Encoding encoding);
// The one whole character of `bytes`, as character_length() and
// continues_character() found it; U+FFFD for one Unicode is not given here
// (EUC-JP's third set).
char32_t decode_character(std::string_view bytes, Encoding encoding);

}  // namespace host::terminal
