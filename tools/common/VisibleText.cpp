#include "VisibleText.h"

#include <cstddef>
#include <cstdio>

#include "WordScan.h"

namespace qltools {

namespace {
bool IsControl(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

bool HasControl(std::string_view text) {
    using namespace wordscan;
    return Any(text, [](uint64_t word) { return Below(word, 0x20) | Equal(word, 0x7F); });
}
} // namespace

std::string Visible(const std::string& text) {
    // Most texts have nothing to escape: they are the text itself.
    if (!HasControl(text)) return text;
    std::string out;
    AppendVisible(out, text);
    return out;
}

bool IsPlainAscii(std::string_view text) {
    using namespace wordscan;
    return !Any(
        text, [](uint64_t word) { return Below(word, 0x20) | Equal(word, 0x7F) | NotAscii(word); });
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

} // namespace qltools
