// The tests' wide text as UTF-16LE bytes (UTF-8 is platform/TextCodec.h's).
#ifndef QLCPU_TESTS_SUPPORT_TEXTENCODING_H
#define QLCPU_TESTS_SUPPORT_TEXTENCODING_H

#include <cstdint>
#include <string>
#include <vector>

namespace qltest {

// UTF-16LE bytes of wide text, without terminator. A lone surrogate is
// kept as its unit, so that tests can write one into the registry.
std::vector<uint8_t> ToUtf16Le(const std::wstring& text);

} // namespace qltest

#endif
