#include "TextCodec.h"

#include <cstddef>
#include <new>
#include <type_traits>

#include "platform/TextCodec.h"

namespace qlhost {

namespace {
template <typename Char>
bool IsAscii(Char c) {
    return static_cast<std::make_unsigned_t<Char>>(c) < 0x80;
}
} // namespace

// Each copies ASCII character by character in one pass, and leaves the
// text to the codec at its first character beyond ASCII.
void AssignWideFromUtf8(std::wstring& out, std::string_view text) {
    out.resize(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!IsAscii(text[i])) {
            out = ql::platform::WideFromUtf8(text);
            return;
        }
        out[i] = static_cast<wchar_t>(text[i]);
    }
}

void AssignTextBeyondAscii(QLText& out, std::string_view text, std::wstring& scratch) {
    AssignWideFromUtf8(scratch, text);
    if (!QLTextAssign(&out, scratch.data(), scratch.size())) throw std::bad_alloc();
}

// The texts given back are short (a device name, a designation): each
// character is pushed back, the string not grown first.
void AppendUtf8FromWide(std::string& out, std::wstring_view text) {
    const std::size_t start = out.size();
    for (const wchar_t c : text) {
        if (!IsAscii(c)) {
            out.resize(start);
            out += ql::platform::Utf8FromWide(text);
            return;
        }
        out.push_back(static_cast<char>(c));
    }
}

} // namespace qlhost
