// A string as the JSON library writes it: ASCII text escaped here by its
// rules (\" \\ \b \f \n \r \t, other characters below 0x20 as \u00xx, DEL
// kept); any other byte left to the library, which also replaces
// malformed UTF-8.
#ifndef QLHOST_JSONSTRING_H
#define QLHOST_JSONSTRING_H

#include <cstddef>
#include <string>
#include <string_view>

namespace qlhost {

// The longest escape of an ASCII character: \u00xx.
inline constexpr std::size_t kMostEscapedChars = 6;

// Whether the text is its own string between the quotes.
bool NeedsNoEscape(std::string_view text);
// Whether the text is ASCII alone: WriteAsciiString writes it.
bool IsAscii(std::string_view text);
// The quoted string of an ASCII text written at `out`, which has room for
// 2 + kMostEscapedChars bytes for each of the text's: the end of what it
// wrote.
char* WriteAsciiString(char* out, std::string_view ascii);
// The quoted string of any text appended to `out`.
void AppendString(std::string& out, std::string_view text);

} // namespace qlhost

#endif
