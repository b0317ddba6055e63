/*
 * Looks result codes up in one fixed table and formats them as hexadecimal. The view functions
 * return texts straight from the table or a literal, and the std::string functions are copies made
 * from them. The hexadecimal form is likewise made in one place, WriteResultHex, which the other
 * two forms build on.
 */
#include "ResultCodes.h"

#include <iterator>

#include "qlcpu_ktr/QLCPU_PLC_KTR.h"
#include "qlcpu_ktr/QLCodeGenerator.h"
#include "RefGenResults.h"

namespace qltools {
namespace {

// The texts' lengths are known when the program is built.
struct KnownResult {
    uint32_t code;
    std::string_view name;
    std::string_view message;
};

// The search runs from the top and stops at the first match, so of two entries with the same code
// the later one would never be found. A code that is not listed here is reported as unknown.
constexpr KnownResult kKnownResults[] = {
    {QL_OK, "OK", ""},
    {ERR_NOT_SUPPORTED, "ERR_NOT_SUPPORTED", "the CPU type does not implement the operation"},
    {ERR_OUT_OF_MEMORY, "ERR_OUT_OF_MEMORY", "the module ran out of memory"},
    {ERR_TABLE_BOUNDS, "ERR_TABLE_BOUNDS", "the request lies outside the module's table"},
    {ERR_DEVICE_NAME, "ERR_DEVICE_NAME",
     "not a usable device designation: the code generator cannot convert it, or the "
     "module refuses the device"},
    {ERR_DEVICE_NUMBER, "ERR_DEVICE_NUMBER",
     "the device number is not valid (outside the device's range, or a bit device "
     "number that is not a multiple of 16)"},
    {ERR_DEVICE_POINTS, "ERR_DEVICE_POINTS",
     "the points do not fit in the device's range; points now holds the number that fits"},
    {ERR_BLOCK_NUMBER, "ERR_BLOCK_NUMBER",
     "the block number of an extended file register is not valid"},
    {ERR_GENERATOR_NOT_OPEN, "ERR_GENERATOR_NOT_OPEN",
     "no code generator library is open (see the registry)"},
    {GEN_NO_RANGE, "GEN_NO_RANGE", "the code generator has no range for the device"},
    {REFGEN_ERR_HANDLE, "REFGEN_ERR_HANDLE", "reference code generator: no object"},
    {REFGEN_ERR_ARGUMENT, "REFGEN_ERR_ARGUMENT", "reference code generator: missing argument"},
    {REFGEN_ERR_NOT_OPEN, "REFGEN_ERR_NOT_OPEN",
     "reference code generator: not open (it serves CPU codes 0x210 to 0x21F)"},
    {REFGEN_ERR_CPU_CODE, "REFGEN_ERR_CPU_CODE", "reference code generator: CPU code not served"},
    {REFGEN_ERR_PARAMETER, "REFGEN_ERR_PARAMETER",
     "reference code generator: malformed parameter entry"},
    {REFGEN_ERR_MODE, "REFGEN_ERR_MODE", "reference code generator: unknown conversion mode"},
    {REFGEN_ERR_NAME, "REFGEN_ERR_NAME", "reference code generator: not a device designation"},
    {REFGEN_ERR_NUMBER, "REFGEN_ERR_NUMBER",
     "reference code generator: a number of the designation is not valid"},
    {REFGEN_ERR_RANGE, "REFGEN_ERR_RANGE",
     "reference code generator: the device number lies outside the device's range"},
    {REFGEN_ERR_RECORD, "REFGEN_ERR_RECORD",
     "reference code generator: the record is no device it knows"},
    {REFGEN_ERR_PCODE, "REFGEN_ERR_PCODE", "reference code generator: unknown P code"},
    {REFGEN_ERR_MEMORY, "REFGEN_ERR_MEMORY", "reference code generator: out of memory"},
};

// Returns null for a code that is not in the table, which both callers test for. The pointer leads
// into static data and stays valid for the whole program.
const KnownResult* Find(uint32_t result) {
    for (const KnownResult& known : kKnownResults) {
        if (known.code == result) return &known;
    }
    return nullptr;
}

} // namespace

// The fallback is a string literal, so this view too outlives the call, as the header promises.
std::string_view ResultNameView(uint32_t result) {
    const KnownResult* known = Find(result);
    return known != nullptr ? known->name : "UNKNOWN";
}

std::string_view ResultMessageView(uint32_t result) {
    const KnownResult* known = Find(result);
    return known != nullptr ? known->message : "a result code the host does not know";
}

// Writes exactly kResultHexChars characters and no terminating zero. The caller provides the room
// and must pass the length on when using the text.
void WriteResultHex(char* out, uint32_t result) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    // The two characters of the prefix leave 8 digits, one for each 4 bits of the code, so leading
    // zeros are kept.
    constexpr int kDigitCount = kResultHexChars - 2;
    out[0] = '0';
    out[1] = 'x';
    for (int i = 0; i < kDigitCount; ++i) {
        // The highest digit comes first. For 0x01802001, i = 0 shifts by 28 and gives 0, i = 1
        // shifts by 24 and gives 1, and i = 7 shifts by 0 and gives the last 1.
        out[2 + i] = kDigits[(result >> (4 * (kDigitCount - 1 - i))) & 0xF];
    }
}

void AppendResultHex(std::string& out, uint32_t result) {
    char text[kResultHexChars];
    WriteResultHex(text, result);
    // The length is given because the buffer has no terminating zero to stop at.
    out.append(text, sizeof text);
}

std::string ResultName(uint32_t result) { return std::string(ResultNameView(result)); }

std::string ResultMessage(uint32_t result) { return std::string(ResultMessageView(result)); }

std::string ResultHex(uint32_t result) {
    std::string text;
    AppendResultHex(text, result);
    return text;
}

} // namespace qltools
