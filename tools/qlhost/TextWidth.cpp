#include "TextWidth.h"

#include <algorithm>

namespace qlhost {

// Every byte but a continuation byte (10xxxxxx) starts a character.
std::size_t CharacterCount(std::string_view utf8) {
    return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

} // namespace qlhost
