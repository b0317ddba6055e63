#include "TextWidth.h"

#include <algorithm>

#include "WordScan.h"

namespace qlhost {

namespace {
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
} // namespace

// Every byte but a continuation byte (10xxxxxx) starts a character. A word
// of ASCII holds none; only the other words are counted byte by byte.
std::size_t CharacterCount(std::string_view utf8) {
    using namespace wordscan;
    std::size_t continuations = 0;
    std::size_t i = 0;
    for (; i + kWordBytes <= utf8.size(); i += kWordBytes) {
        if (NotAscii(Load(utf8.data() + i)) == 0) continue;
        continuations += static_cast<std::size_t>(
            std::count_if(utf8.begin() + i, utf8.begin() + i + kWordBytes, IsContinuation));
    }
    continuations +=
        static_cast<std::size_t>(std::count_if(utf8.begin() + i, utf8.end(), IsContinuation));
    return utf8.size() - continuations;
}

} // namespace qlhost
