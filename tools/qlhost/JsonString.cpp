/*
 * Quotes text as JSON by two routes: ASCII text is escaped here byte by byte, and text holding a
 * byte of 0x80 or above goes to the JSON library. WriteAsciiString does not test its input, so
 * IsAscii has to hold before it is called, as AppendString sees to. NeedsEscape and NeedsNoEscape
 * must name the same characters, or text copied unescaped would differ from text written here.
 */
#include "JsonString.h"

#include <cstdint>

#include <nlohmann/json.hpp>

#include "WordScan.h"

namespace qlhost {

namespace {

bool NeedsEscape(char c) { return c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20; }

// The two-character escape of the character, or 0 when it has none.
char ShortEscapeOf(char c) {
    switch (c) {
    case '"': return '"';
    case '\\': return '\\';
    case '\b': return 'b';
    case '\f': return 'f';
    case '\n': return 'n';
    case '\r': return 'r';
    case '\t': return 't';
    default: return 0;
    }
}

// The character's escape at `at`: the end of what it wrote.
char* WriteEscape(char* at, char c) {
    static constexpr char kLowerHexDigits[] = "0123456789abcdef";
    at[0] = '\\';
    if (const char escape = ShortEscapeOf(c)) {
        at[1] = escape;
        return at + 2;
    }
    const auto byte = static_cast<unsigned char>(c);
    at[1] = 'u';
    at[2] = '0';
    at[3] = '0';
    at[4] = kLowerHexDigits[byte >> 4];
    at[5] = kLowerHexDigits[byte & 0xF];
    return at + kMostEscapedChars;
}

} // namespace

bool NeedsNoEscape(std::string_view text) {
    using namespace qltools::wordscan;
    return !Any(text, [](uint64_t word) {
        return Below(word, 0x20) | NotAscii(word) | Equal(word, '"') | Equal(word, '\\');
    });
}

bool IsAscii(std::string_view text) {
    return !qltools::wordscan::Any(text, qltools::wordscan::NotAscii);
}

char* WriteAsciiString(char* out, std::string_view ascii) {
    char* at = out;
    *at++ = '"';
    for (const char c : ascii) {
        if (NeedsEscape(c)) {
            at = WriteEscape(at, c);
        } else {
            *at++ = c;
        }
    }
    *at++ = '"';
    return at;
}

void AppendString(std::string& out, std::string_view text) {
    if (!IsAscii(text)) {
        // Without the replace handler, dump throws on malformed UTF-8.
        out += nlohmann::ordered_json(std::string(text))
                   .dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
        return;
    }
    // Written in place into room for the longest form, then cut to length.
    const std::size_t start = out.size();
    out.resize(start + 2 + kMostEscapedChars * text.size());
    // Taken after the resize, which may move the buffer.
    char* const first = &out[start];
    out.resize(start + static_cast<std::size_t>(WriteAsciiString(first, text) - first));
}

} // namespace qlhost
