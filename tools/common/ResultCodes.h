// Names and meanings of the result codes the host can meet: the module's
// own, the code generator's "no range", and those of the reference code
// generator, which reach the host unchanged where the module passes a code
// generator's result on (the text conversion).
#ifndef QLTOOLS_RESULTCODES_H
#define QLTOOLS_RESULTCODES_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qltools {

// "OK" for 0, the code's name, or "UNKNOWN" for a code the host does not know.
std::string ResultName(uint32_t result);
// One line that says what went wrong; empty for 0.
std::string ResultMessage(uint32_t result);
// 0x01802001
std::string ResultHex(uint32_t result);

// The name and the message without a copy: texts that last as long as the
// program. The hexadecimal form appended to `out`, or written at `out`
// (kResultHexChars characters).
std::string_view ResultNameView(uint32_t result);
std::string_view ResultMessageView(uint32_t result);
void AppendResultHex(std::string& out, uint32_t result);
inline constexpr std::size_t kResultHexChars = 10;
void WriteResultHex(char* out, uint32_t result);

} // namespace qltools

#endif
