// UTF-8 (command line, standard input and output) to the module's wide
// text and back, and the visible form of a text in the table.
#ifndef QLHOST_TEXTCODEC_H
#define QLHOST_TEXTCODEC_H

#include <string>
#include <string_view>

#include "platform/TextCodec.h"

namespace qlhost {

// Malformed UTF-8 becomes U+FFFD; code points above U+FFFF become surrogate
// pairs where wchar_t has 16 bits (platform/TextCodec.h).
inline std::wstring FromUtf8(const std::string& text) { return ql::platform::WideFromUtf8(text); }
inline std::string ToUtf8(const std::wstring& text) { return ql::platform::Utf8FromWide(text); }

// The same into a buffer the caller reuses: `out` becomes the wide text of
// `text`, or the UTF-8 of `text` is appended to `out`. ASCII, the common
// case, is copied character by character.
void AssignWideFromUtf8(std::wstring& out, std::string_view text);
void AppendUtf8FromWide(std::string& out, std::wstring_view text);

// Control characters written as \t, \r, \n or \xNN, and backslashes kept:
// the table stays one line per designation.
std::string Visible(const std::string& text);
// The visible form appended to `out`.
void AppendVisible(std::string& out, std::string_view text);

} // namespace qlhost

#endif
