// What the table and JSON show alike of a row: the table's fixed columns,
// the result as its column shows it, and the row's message.
#ifndef QLHOST_ROWTEXTS_H
#define QLHOST_ROWTEXTS_H

#include <cstddef>
#include <string>

#include "Row.h"

namespace qlhost {

inline constexpr const char* kInputColumn = "input";
inline constexpr const char* kResultColumn = "result";
inline constexpr const char* kMessageColumn = "message";
// The blanks between two columns of the table.
inline constexpr std::size_t kColumnGap = 2;

// "OK", or the result's name and value; "-" when there is none.
void AppendResultColumn(std::string& out, const Row& row);
// The environment's fault, the command's own message, the result's general
// message or the host's error, the first there is.
void AppendMessage(std::string& out, const Row& row);

} // namespace qlhost

#endif
