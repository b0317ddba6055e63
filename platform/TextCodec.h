// UTF-8 and UTF-16 to wide text and back, for everything the project builds.
//
// Wide text is UTF-16 on Windows and UTF-32 on Linux, except where it comes
// from the registry: values arrive as UTF-16 units, one per wchar_t, on
// both builds.
#ifndef QLCPU_PLATFORM_TEXTCODEC_H
#define QLCPU_PLATFORM_TEXTCODEC_H

#include <optional>
#include <string>
#include <string_view>

namespace ql::platform {

// Text of UTF-8 bytes. A byte that starts no valid sequence (overlong
// forms, surrogates and values past U+10FFFF included) becomes U+FFFD.
std::u16string Utf16FromUtf8(std::string_view bytes);
// The same as wide text: code points above U+FFFF become surrogate pairs
// where wchar_t has 16 bits.
std::wstring WideFromUtf8(std::string_view bytes);

// UTF-8 of wide text. Surrogate pairs are joined where wchar_t has 16 bits;
// what names no character (a lone surrogate, a value past U+10FFFF) becomes
// U+FFFD.
std::string Utf8FromWide(std::wstring_view text);

// UTF-16 units of wide text: code points above U+FFFF as surrogate pairs,
// every other value as it is (a lone surrogate too); values past U+10FFFF
// become U+FFFD.
std::u16string Utf16FromWide(std::wstring_view text);

// UTF-8 of a path given as UTF-16 units (one per wchar_t, as the registry
// gives them): surrogate pairs are joined on every build. None for a zero,
// a lone surrogate or a value past U+10FFFF: a path that no file can have.
std::optional<std::string> Utf8PathFromUnits(std::wstring_view path);

} // namespace ql::platform

#endif
