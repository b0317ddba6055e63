#include "TextCodec.h"

#include <algorithm>
#include <cstddef>
#include <type_traits>

#include "WordScan.h"
#include "platform/TextCodec.h"

namespace qlhost {

namespace {
template <typename Char>
bool IsAscii(Char c) {
    return static_cast<std::make_unsigned_t<Char>>(c) < 0x80;
}
} // namespace

void AssignWideFromUtf8(std::wstring& out, std::string_view text) {
    if (qltools::wordscan::Any(text, qltools::wordscan::NotAscii)) {
        out = ql::platform::WideFromUtf8(text);
        return;
    }
    out.resize(text.size());
    std::transform(text.begin(), text.end(), out.begin(),
                   [](char c) { return static_cast<wchar_t>(c); });
}

void AppendUtf8FromWide(std::string& out, std::wstring_view text) {
    if (!std::all_of(text.begin(), text.end(), IsAscii<wchar_t>)) {
        out += ql::platform::Utf8FromWide(text);
        return;
    }
    const std::size_t start = out.size();
    out.resize(start + text.size());
    std::transform(text.begin(), text.end(), out.begin() + static_cast<std::ptrdiff_t>(start),
                   [](wchar_t c) { return static_cast<char>(c); });
}

} // namespace qlhost
