#include "VisibleText.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "WordScan.h"

namespace qltools {

namespace {
bool IsControl(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Writes the control character's visible form at `at`: the end of what it
// wrote.
char* WriteEscaped(char* at, char control) {
    at[0] = '\\';
    switch (control) {
    case '\t': at[1] = 't'; return at + 2;
    case '\r': at[1] = 'r'; return at + 2;
    case '\n': at[1] = 'n'; return at + 2;
    default: {
        const auto byte = static_cast<unsigned char>(control);
        at[1] = 'x';
        at[2] = kHexDigits[byte >> 4];
        at[3] = kHexDigits[byte & 0xF];
        return at + kMostVisibleChars;
    }
    }
}

// The text at `at`, each control character in its visible form: the end
// of what it wrote.
char* WriteEscaping(char* at, std::string_view text) {
    for (const char c : text) {
        if (IsControl(c)) {
            at = WriteEscaped(at, c);
        } else {
            *at++ = c;
        }
    }
    return at;
}

uint64_t MarksControl(uint64_t word) {
    using namespace wordscan;
    return Below(word, 0x20) | Equal(word, 0x7F);
}

bool HasControl(std::string_view text) { return wordscan::Any(text, MarksControl); }
} // namespace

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
    // Written in place into room for the longest form, then cut to length.
    const std::size_t start = out.size();
    out.resize(start + kMostVisibleChars * text.size());
    char* const first = &out[start];
    out.resize(start + static_cast<std::size_t>(WriteEscaping(first, text) - first));
}

namespace {
// A word at a time: a word without controls is copied whole. The bytes'
// high bits gather in `high`.
char* WriteVisibleWords(char* out, std::string_view text, uint64_t& high) {
    using namespace wordscan;
    char* at = out;
    std::size_t i = 0;
    for (; i + kWordBytes <= text.size(); i += kWordBytes) {
        const uint64_t word = Load(text.data() + i);
        high |= word;
        if (MarksControl(word) != 0) {
            at = WriteEscaping(at, text.substr(i, kWordBytes));
        } else {
            std::memcpy(at, &word, sizeof word);
            at += kWordBytes;
        }
    }
    if (i == text.size()) return at;
    const std::size_t count = text.size() - i;
    const uint64_t word = LoadLast(text.data() + i, count, kPlainByte);
    high |= word;
    if (MarksControl(word) != 0) return WriteEscaping(at, text.substr(i));
    CopyFew(at, text.data() + i, count);
    return at + count;
}
} // namespace

char* WriteVisible(char* out, std::string_view text) {
    uint64_t high = 0;
    return WriteVisibleWords(out, text, high);
}

// A text of one word at most, most designations, is looked at as one word
// and copied whole when it holds no control.
char* WriteVisible(char* out, std::string_view text, bool& ascii) {
    using namespace wordscan;
    if (!text.empty() && text.size() <= kWordBytes) {
        const uint64_t word = text.size() == kWordBytes
                                  ? Load(text.data())
                                  : LoadLast(text.data(), text.size(), kPlainByte);
        ascii = NotAscii(word) == 0;
        if (MarksControl(word) != 0) return WriteEscaping(out, text);
        CopyFew(out, text.data(), text.size());
        return out + text.size();
    }
    uint64_t high = 0;
    char* const end = WriteVisibleWords(out, text, high);
    ascii = wordscan::NotAscii(high) == 0;
    return end;
}

} // namespace qltools
