// The visible form of a text in one line of output: what qlhost's table
// and the tracer's lines show of a designation.
#ifndef QLTOOLS_VISIBLETEXT_H
#define QLTOOLS_VISIBLETEXT_H

#include <cstddef>
#include <string>
#include <string_view>

namespace qltools {

// Control characters written as \t, \r, \n or \xNN, and backslashes kept:
// the table stays one line per designation.
std::string Visible(const std::string& text);
// The visible form appended to `out`.
void AppendVisible(std::string& out, std::string_view text);
// The longest visible form of a byte: \xNN. A text's visible form takes
// at most this many bytes for each of its bytes.
inline constexpr std::size_t kMostVisibleChars = 4;
// The visible form written at `out`, which has room for the longest: the
// end of what it wrote.
char* WriteVisible(char* out, std::string_view text);
// The same, and whether the text is ASCII alone: its visible form then is
// one character a byte.
char* WriteVisible(char* out, std::string_view text, bool& ascii);

} // namespace qltools

#endif
