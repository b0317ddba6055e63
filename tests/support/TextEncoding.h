// Conversions between the tests' wide text and bytes (platform/TextCodec.h).
#ifndef QLCPU_TESTS_SUPPORT_TEXTENCODING_H
#define QLCPU_TESTS_SUPPORT_TEXTENCODING_H

#include <cstdint>
#include <string>
#include <vector>

namespace qltest {

// UTF-8 of wide text (UTF-32 on Linux, UTF-16 on Windows).
std::string ToUtf8(const std::wstring& text);
// Wide text of UTF-8; a byte that starts no valid sequence becomes U+FFFD.
std::wstring FromUtf8(const std::string& bytes);
// UTF-16LE bytes of wide text, without terminator. A lone surrogate is
// kept as its unit, so that tests can write one into the registry.
std::vector<uint8_t> ToUtf16Le(const std::wstring& text);

} // namespace qltest

#endif
