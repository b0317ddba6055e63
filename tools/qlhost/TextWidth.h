// The width of a UTF-8 text as the table counts it: in characters (code
// points), not bytes.
#ifndef QLHOST_TEXTWIDTH_H
#define QLHOST_TEXTWIDTH_H

#include <cstddef>
#include <string_view>

namespace qlhost {

std::size_t CharacterCount(std::string_view utf8);

} // namespace qlhost

#endif
