#include "platform/TextCodec.h"

#include <cstddef>
#include <cstdint>

namespace ql::platform {
namespace {

constexpr uint32_t kReplacement = 0xFFFD;
constexpr uint32_t kLastCodePoint = 0x10FFFF;
// Fixed per build: each test of it takes one side on Linux, the other on win32.
constexpr bool kWideIs16Bit = sizeof(wchar_t) == 2;

bool IsSurrogate(uint32_t value) { return value >= 0xD800 && value <= 0xDFFF; }
bool IsHighSurrogate(uint32_t value) { return value >= 0xD800 && value <= 0xDBFF; }
bool IsLowSurrogate(uint32_t value) { return value >= 0xDC00 && value <= 0xDFFF; }
bool IsCodePoint(uint32_t value) { return value <= kLastCodePoint && !IsSurrogate(value); }

uint32_t Unit(wchar_t c) {
    return kWideIs16Bit ? static_cast<uint32_t>(c) & 0xFFFF : static_cast<uint32_t>(c);
}

// The value at text[i], a surrogate pair joined when joinPairs; i is left
// at its last unit.
uint32_t TakeValue(std::wstring_view text, size_t& i, bool joinPairs) {
    const uint32_t value = Unit(text[i]);
    if (!joinPairs || !IsHighSurrogate(value) || i + 1 >= text.size() ||
        !IsLowSurrogate(Unit(text[i + 1]))) {
        return value;
    }
    return 0x10000 + ((value - 0xD800) << 10) + (Unit(text[++i]) - 0xDC00);
}

void AppendUtf8(std::string& out, uint32_t codePoint) {
    if (codePoint < 0x80) {
        out.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

// A value below U+10000 as one unit, a code point above as a pair.
template <typename Text>
void AppendUnits(Text& out, uint32_t value) {
    using Unit16 = typename Text::value_type;
    if (value < 0x10000) {
        out.push_back(static_cast<Unit16>(value));
        return;
    }
    value -= 0x10000;
    out.push_back(static_cast<Unit16>(0xD800 + (value >> 10)));
    out.push_back(static_cast<Unit16>(0xDC00 + (value & 0x3FF)));
}

void AppendWide(std::wstring& out, uint32_t codePoint) {
    if (kWideIs16Bit) {
        AppendUnits(out, codePoint);
    } else {
        out.push_back(static_cast<wchar_t>(codePoint));
    }
}

// Length of the UTF-8 sequence that starts with this byte, 0 if none does.
size_t Utf8SequenceLength(uint8_t lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// The code point of the sequence at bytes[i], or kReplacement for a byte
// that starts no valid one; i is left after what was read.
uint32_t TakeUtf8(std::string_view bytes, size_t& i) {
    const auto lead = static_cast<uint8_t>(bytes[i]);
    const size_t length = Utf8SequenceLength(lead);
    if (length == 0 || i + length > bytes.size()) {
        ++i;
        return kReplacement;
    }
    uint32_t codePoint = length == 1 ? lead : (lead & (0x7Fu >> length));
    bool valid = true;
    for (size_t k = 1; k < length; ++k) {
        const auto next = static_cast<uint8_t>(bytes[i + k]);
        valid = valid && (next & 0xC0) == 0x80;
        codePoint = (codePoint << 6) | (next & 0x3Fu);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not text.
    constexpr uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (!valid || codePoint < kLeast[length] || !IsCodePoint(codePoint)) {
        ++i;
        return kReplacement;
    }
    i += length;
    return codePoint;
}

} // namespace

std::u16string Utf16FromUtf8(std::string_view bytes) {
    std::u16string text;
    text.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) AppendUnits(text, TakeUtf8(bytes, i));
    return text;
}

std::wstring WideFromUtf8(std::string_view bytes) {
    std::wstring text;
    text.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) AppendWide(text, TakeUtf8(bytes, i));
    return text;
}

std::string Utf8FromWide(std::wstring_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const uint32_t value = TakeValue(text, i, kWideIs16Bit);
        AppendUtf8(out, IsCodePoint(value) ? value : kReplacement);
    }
    return out;
}

std::u16string Utf16FromWide(std::wstring_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (const wchar_t c : text) {
        const uint32_t value = Unit(c);
        AppendUnits(out, value <= kLastCodePoint ? value : kReplacement);
    }
    return out;
}

std::optional<std::string> Utf8PathFromUnits(std::wstring_view path) {
    std::string out;
    for (size_t i = 0; i < path.size(); ++i) {
        const uint32_t value = TakeValue(path, i, true);
        if (value == 0 || !IsCodePoint(value)) return std::nullopt;
        AppendUtf8(out, value);
    }
    return out;
}

} // namespace ql::platform
