// Designation and record to device text: the inverse of the parser.
//
// FormatDesignation writes the text that ParseDesignation reads back as the
// same designation: names in upper case, numbers in the device's radix with
// upper-case digits and no leading zeros.
#ifndef QLCPU_REFGEN_DESIGNATIONFORMAT_H
#define QLCPU_REFGEN_DESIGNATIONFORMAT_H

#include <optional>
#include <string>

#include "qlcpu_ktr/QLDeviceRecords.h"
#include "refgen/Designation.h"

namespace ql::refgen {

std::wstring FormatDesignation(const Designation& designation);

// The text of a record: its designation, or, for a record whose extension
// code is the CPU module's split-number code 0xD8, the split number
// (signed decimal), a tab and the designation of the rest of the record.
// Nothing when the record is none that the generator produces.
std::optional<std::wstring> FormatRecord(const EdevCode& record);

} // namespace ql::refgen

#endif
