// Prefix tests on device text. Case-sensitive, like every text comparison
// of the conversions.
#ifndef QLCPU_CONVERT_TEXTPREFIX_H
#define QLCPU_CONVERT_TEXTPREFIX_H

#include <cstddef>
#include <string_view>

namespace ql::convert {

// Whether the text begins with the literal prefix (one or two characters).
// Compared character by character in place: neither text is measured.
template <std::size_t N>
constexpr bool StartsWith(std::wstring_view text, const wchar_t (&prefix)[N]) {
    constexpr std::size_t kLength = N - 1;
    if (text.size() < kLength) {
        return false;
    }
    for (std::size_t i = 0; i != kLength; ++i) {
        if (text[i] != prefix[i]) {
            return false;
        }
    }
    return true;
}

} // namespace ql::convert

#endif
