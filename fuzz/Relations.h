// The relations that the module's conversions keep with each other, checked
// by the fuzz targets on every input, so that a wrong but plausible answer
// on one path shows against another path over the same text: the check
// conversions against the conversion they are built on, EX against plain,
// the conversions without range check against their twins with it, the
// size check against the conversion, and the text of a converted record
// against the record. Both paths must meet the same code generator answers
// (Session::Replay between them). A relation that does not hold aborts with
// a message that names it.
#ifndef QLCPU_FUZZ_RELATIONS_H
#define QLCPU_FUZZ_RELATIONS_H

#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzHarness.h"

namespace qlfuzz {

[[noreturn]] void RelationFailed(const char* relation, const char* file, int line,
                                 const char* condition);

} // namespace qlfuzz

#define FUZZ_RELATION(relation, condition)                                                         \
    do {                                                                                           \
        if (!(condition)) ::qlfuzz::RelationFailed(relation, __FILE__, __LINE__, #condition);      \
    } while (false)

namespace qlfuzz {

// Sentinel of the 32-bit outputs a conversion may leave unwritten.
constexpr uint32_t kUntouchedValue = 0xA5A5A5A5u;

// What one DeviceConvert or DeviceConvertEX text request answered and wrote;
// the record, the unit and the address start as sentinels.
struct Conversion {
    uint32_t result = 0;
    EdevCode edev{};
    int32_t points = 0;
    uint32_t unit = kUntouchedValue;
    uint32_t address = kUntouchedValue;
};

Conversion ConvertText(QLCommunicationCPU* cpu, bool ex, uint32_t type, std::wstring_view text,
                       int32_t points);

// What the split gives as the device part: the text after the first tab,
// or the whole text when there is none, up to the first zero character.
std::wstring_view DevicePart(std::wstring_view text);
bool HasTab(std::wstring_view text);
// Whether the text is its own device part: no tab, no zero character.
bool IsItsOwnDevicePart(std::wstring_view text);

// A conversion with range check (DeviceConvert types 0 and 1,
// DeviceConvertEX type 0) against its twin without (types 10 and 11, EX
// type 10) on the same text and points.
void CheckRangeTwins(const Conversion& ranged, const Conversion& unranged, bool detail);

// DeviceConvertEX against DeviceConvert of the same type (0 or 10) on the
// same text and points: they differ only for a bit device (the multiple of
// 16 and the points of the plain conversion) and in how a split number
// becomes an extension.
void CheckExAgainstPlain(const Conversion& ex, const Conversion& plain, bool splitNumber);

// The check conversion's answer against the conversion it calls, run alone
// on the check's device part; `member` 0 to 3 for DeviceCheckConvert, EX,
// NoRangeCheck and NoRangeCheckEX.
struct CheckAnswer {
    uint32_t result;
    int32_t points;
    uint32_t unit;
    uint32_t address;
    uint32_t radix;
    std::wstring name;
};
void CheckCheckAgainstConversion(Session& session, unsigned member, uint32_t detail,
                                 std::wstring_view deviceText, int32_t pointsBefore,
                                 const CheckAnswer& check);

// DeviceSizeCheckConvert against the detail conversion of the same text
// (no tab, reference code generator).
void CheckSizeAgainstConversion(Session& session, std::wstring_view text, uint32_t sizeResult,
                                const DevCode* out);

// The text of a converted record converts back to the same record
// (reference code generator, detail conversion of a text without tab).
void CheckTextOfRecord(Session& session, std::wstring_view text, const Conversion& converted);

// The relations of one DeviceConvert (ex false) or DeviceConvertEX text
// request of this type, text and points: the type's range twins, EX
// against plain, and the text of a record of the detail conversion.
void RelateConversions(Session& session, bool ex, uint32_t type, std::wstring_view text,
                       int32_t points);

} // namespace qlfuzz

#endif
