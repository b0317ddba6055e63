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
    using namespace qltools::wordscan;
    std::size_t continuations = 0;
    for (std::size_t i = 0; i < utf8.size(); i += kWordBytes) {
        const std::size_t count = std::min(kWordBytes, utf8.size() - i);
        const uint64_t word = count == kWordBytes ? Load(utf8.data() + i)
                                                  : LoadLast(utf8.data() + i, count, kPlainByte);
        if (NotAscii(word) == 0) continue;
        continuations += static_cast<std::size_t>(
            std::count_if(utf8.begin() + i, utf8.begin() + i + count, IsContinuation));
    }
    return utf8.size() - continuations;
}

} // namespace qlhost
