// RadixConvert: a text of digits to a number in a given radix (RadixText).
#include "convert/TextObject.h"
#include "cpu/QLCommunicationCPU.h"
#include "cpu/RadixText.h"

// The text object arrives by value and stays the caller's: its characters
// are only read, in place, and nothing of it is released.
uint32_t QLCommunicationCPU::RadixConvert(QLText textObject, int32_t radix, int32_t* value) {
    return ql::radix::ConvertRadixText(ql::text::View(textObject), radix, value);
}
