// The forms the host reads from its options and items.
#ifndef QLHOST_INPUTS_H
#define QLHOST_INPUTS_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "qlcpu_ktr/QLDeviceRecords.h"

namespace qlhost {

// A 32-bit unsigned number: decimal, or hexadecimal after 0x.
std::optional<uint32_t> ParseNumber(const std::string& text);

// A parameter entry as --parameter gives it, CODE[:WORD[,WORD...]] (each a
// number as above, words below 0x10000): its words, the 32-bit length in
// words first.
std::optional<std::vector<uint16_t>> ParseParameterEntry(const std::string& text);
// The parameter list of DeviceCheckTableMake2: the 32-bit word count, then
// the words of the entries, little-endian.
std::vector<uint8_t> BuildParameterList(const std::vector<std::vector<uint16_t>>& entries);

// An EdevCode as its 16 bytes in memory order, 32 hexadecimal digits
// (blanks between them are ignored); the form the convert command prints.
std::optional<EdevCode> ParseRecordHex(const std::string& text);
void AppendRecordHex(std::string& out, const EdevCode& record);

} // namespace qlhost

#endif
