#include "TextCodec.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <type_traits>

#include "WordScan.h"

namespace qlhost {

namespace {
bool IsControl(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

bool HasControl(std::string_view text) {
    using namespace wordscan;
    return Any(text, [](uint64_t word) { return Below(word, 0x20) | Equal(word, 0x7F); });
}

template <typename Char>
bool IsAscii(Char c) {
    return static_cast<std::make_unsigned_t<Char>>(c) < 0x80;
}
} // namespace

void AssignWideFromUtf8(std::wstring& out, std::string_view text) {
    if (wordscan::Any(text, wordscan::NotAscii)) {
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

std::string Visible(const std::string& text) {
    // Most texts have nothing to escape: they are the text itself.
    if (!HasControl(text)) return text;
    std::string out;
    AppendVisible(out, text);
    return out;
}

void AppendVisible(std::string& out, std::string_view text) {
    if (!HasControl(text)) {
        out += text;
        return;
    }
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else if (IsControl(c)) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            out += escaped;
        } else {
            out.push_back(c);
        }
    }
}

} // namespace qlhost
