// Prefix tests on device text. Case-sensitive, like every text comparison
// of the conversions.
#ifndef QLCPU_CONVERT_TEXTPREFIX_H
#define QLCPU_CONVERT_TEXTPREFIX_H

#include <algorithm>
#include <string_view>

namespace ql::convert {

// The prefixes are one or two characters: compared in place, without
// measuring either text.
inline bool StartsWith(std::wstring_view text, std::wstring_view prefix) {
    return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin());
}

}  // namespace ql::convert

#endif
