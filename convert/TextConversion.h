// A conversion of device text into an EdevCode, as one of the CPU object's
// virtual operations (slots 23 to 25 and 28 to 30): text, record, points,
// device unit, device address. Called through a pointer to member, it is
// reached through the table of virtual operations.
#ifndef QLCPU_CONVERT_TEXTCONVERSION_H
#define QLCPU_CONVERT_TEXTCONVERSION_H

#include <cstdint>

#include "cpu/QLCommunicationCPUKTR.h"

namespace ql::convert {

using TextConversion = uint32_t (QLCommunicationCPUKTR::*)(const QLText* text, EdevCode* edev,
                                                           int32_t* points, uint32_t* deviceUnit,
                                                           uint32_t* deviceAddress);

} // namespace ql::convert

#endif
