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

void AppendEscaped(std::string& out, char control) {
    switch (control) {
    case '\t': out += "\\t"; break;
    case '\r': out += "\\r"; break;
    case '\n': out += "\\n"; break;
    default: {
        char escaped[5];
        std::snprintf(escaped, sizeof escaped, "\\x%02X",
                      static_cast<unsigned>(static_cast<unsigned char>(control)));
        out += escaped;
    }
    }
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
    // The characters between control characters are copied a run at a time.
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!IsControl(text[i])) continue;
        out += text.substr(run, i - run);
        AppendEscaped(out, text[i]);
        run = i + 1;
    }
    out += text.substr(run);
}

} // namespace qltools
