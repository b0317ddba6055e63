#include "VisibleText.h"

#include <algorithm>
#include <cstdio>

namespace qltools {

namespace {
bool IsControl(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}
} // namespace

std::string Visible(const std::string& text) {
    // Most texts have nothing to escape: they are the text itself.
    if (std::none_of(text.begin(), text.end(), IsControl)) return text;
    std::string out;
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
    return out;
}

} // namespace qltools
