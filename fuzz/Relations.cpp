// The relations between the conversions: see Relations.h.
#include "Relations.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "qlcpu_ktr/QLCodeGenerator.h"

namespace qlfuzz {

// Declared [[noreturn]], so it must end in abort: the code after a FUZZ_RELATION relies on the
// condition having held. The flush comes first because abort need not write out buffered streams.
void RelationFailed(const char* relation, const char* file, int line, const char* condition) {
    std::fprintf(stderr, "%s:%d: relation failed: %s: %s\n", file, line, relation, condition);
    std::fflush(stderr);
    std::abort();
}

namespace {

// Extension codes of a split number, from the conversions with and without range check.
// SameRecordButSplitCode lets this one pair differ, and CheckName reads both as the "#" mark of
// short records.
constexpr uint8_t kSplitExtension = 216;
constexpr uint8_t kUnrangedSplitExtension = 218;
// What a plain conversion without range check may leave as the extension code where EX gives 218;
// see CheckExAgainstPlain.
constexpr uint8_t kUnrangedExtension = 211;
// Bit of EdevCode.Flags that stands for the "#" mark in a detail record, where the extension code
// is not asked.
constexpr uint16_t kSplitFlag = 0x40;
// The unit by which CheckExAgainstPlain knows a bit device. It differs from kUntouchedValue, so a
// conversion refused before it wrote its unit never counts as one.
constexpr uint32_t kBitUnit = 1;

// The device names of the KTR series, by device code (the low byte), and
// the radix their numbers are written in: the model of the check
// conversions' names, kept apart from the module's own table.
struct NamedDevice {
    uint8_t code;
    const wchar_t* name;
    uint32_t radix;
};
// Each code appears once, since Named stops at the first match. A new entry is at once held
// against the radix and the name that the check conversions give for that code.
constexpr NamedDevice kNames[] = {
    {0x01, L"M", 10},   {0x02, L"SM", 10},  {0x03, L"L", 10},   {0x04, L"F", 10},
    {0x08, L"S", 10},   {0x10, L"X", 8},    {0x11, L"Y", 8},    {0x14, L"B", 16},
    {0x15, L"SB", 16},  {0x16, L"DX", 8},   {0x17, L"DY", 8},   {0x20, L"D", 10},
    {0x21, L"SD", 10},  {0x23, L"G", 10},   {0x27, L"R", 10},   {0x30, L"W", 16},
    {0x31, L"SW", 16},  {0x3F, L"Q", 16},   {0x40, L"TC", 10},  {0x41, L"TS", 10},
    {0x42, L"TN", 10},  {0x44, L"CC", 10},  {0x45, L"CS", 10},  {0x46, L"CN", 10},
    {0x48, L"STC", 10}, {0x49, L"STS", 10}, {0x4A, L"STN", 10}, {0x54, L"LCC", 10},
    {0x55, L"LCS", 10}, {0x56, L"LCN", 10}, {0x60, L"Z", 10},   {0x62, L"LZ", 10},
    {0xD0, L"U", 16},   {0xE3, L"GV:", 10}, {0xE8, L"UV:", 10}, {0xEA, L"LV:", 10},
    {0xEB, L"LLV:", 10}};

// Null for a code outside the table. CheckName then expects no device name at all, and
// CheckCheckAgainstConversion leaves the radix unchecked.
const NamedDevice* Named(uint8_t code) {
    const auto found = std::find_if(std::begin(kNames), std::end(kNames),
                                    [code](const NamedDevice& d) { return d.code == code; });
    return found != std::end(kNames) ? found : nullptr;
}

bool IsSingleCharacterDevice(uint8_t code) {
    return code == 0xA0 || code == 0xA1 || code == 0xA2 || code == 0xA3 || code == 0xA6 ||
           code == 0xA7;
}

// Compares raw bytes, padding included. That works because ConvertText fills each record with the
// same sentinel first, so bytes that neither conversion writes are equal.
bool SameBytes(const EdevCode& a, const EdevCode& b, size_t size) {
    return std::memcmp(&a, &b, size) == 0;
}

bool SameSideOutputs(const Conversion& a, const Conversion& b) {
    return a.points == b.points && a.unit == b.unit && a.address == b.address;
}

// The record of the ranged conversion against the unranged one: equal, but
// that a split number may be the extension 216 of the one and 218 of the
// other.
bool SameRecordButSplitCode(const EdevCode& ranged, const EdevCode& unranged, size_t size) {
    EdevCode a;
    EdevCode b;
    // Copied as bytes so that padding comes along for the later memcmp, and so that the caller's
    // records stay as they are when the code is adjusted.
    std::memcpy(&a, &ranged, sizeof a);
    std::memcpy(&b, &unranged, sizeof b);
    // Only ranged 216 with unranged 218 is levelled. The reverse pair, or either code against a
    // third one, still shows as a difference.
    if (a.ExtensionCode == kSplitExtension && b.ExtensionCode == kUnrangedSplitExtension) {
        b.ExtensionCode = kSplitExtension;
    }
    return SameBytes(a, b, size);
}

// The text up to and including the device part's first backslash.
std::wstring_view PrefixOf(std::wstring_view devicePart) {
    // "U1\G5" gives "U1\", and "D10" gives an empty view. Only the first backslash counts; later
    // ones stay in the rest.
    const size_t backslash = devicePart.find(L'\\');
    return backslash == std::wstring_view::npos ? std::wstring_view()
                                                : devicePart.substr(0, backslash + 1);
}

// Whether the split number written in front of a name is "%d" of some
// 32-bit number other than -1 (or nothing, for -1).
bool IsWrittenSplitNumber(std::wstring_view head) {
    if (head.empty()) return true;
    std::wstring_view digits = head;
    if (digits.front() == L'-') digits.remove_prefix(1);
    // Ten digits are enough for the 32-bit limits, and they keep wcstoll far from its own
    // overflow.
    if (digits.empty() || digits.size() > 10) return false;
    // "%d" writes no leading zeros, so "0" passes and "007" does not.
    if (digits.size() > 1 && digits.front() == L'0') return false;
    if (!std::all_of(digits.begin(), digits.end(),
                     [](wchar_t c) { return c >= L'0' && c <= L'9'; }))
        return false;
    // The view need not end in a zero character, which wcstoll needs, hence the copy. Ten digits
    // can still be too large: "2147483648" gets this far and is refused by the range test below.
    const long long value = std::wcstoll(std::wstring(head).c_str(), nullptr, 10);
    return value != -1 && value >= INT32_MIN && value <= INT32_MAX;
}

// The split number of a text whose part before the tab is a plain decimal
// number of at most 9 digits, with an optional minus sign; false for any
// other (white space, a plus sign, larger numbers: their reading is the C
// library's).
bool PlainSplitNumber(std::wstring_view text, long long& value) {
    // The caller has already seen a tab by HasTab. Without one, find gives npos and the whole text
    // would be taken as the number.
    std::wstring_view head = text.substr(0, text.find(L'\t'));
    const bool negative = !head.empty() && head.front() == L'-';
    if (negative) head.remove_prefix(1);
    // Nine digits at most keep the value within 999999999, so it fits 32 bits with either sign and
    // the sum below cannot overflow.
    if (head.empty() || head.size() > 9) return false;
    value = 0;
    for (wchar_t c : head) {
        if (c < L'0' || c > L'9') return false;
        value = value * 10 + (c - L'0');
    }
    if (negative) value = -value;
    return true;
}

// The normalized name of a check conversion that answered 0, from the
// record of the conversion it called.
void CheckName(uint32_t detail, bool marksUnranged, std::wstring_view deviceText,
               const EdevCode& record, const std::wstring& name) {
    const uint8_t code = record.DeviceCode;
    // These devices are compared with the first character of the whole text, not of its device
    // part, and have no table name, prefix or mark to check, so the function ends here.
    if (detail == 0 && IsSingleCharacterDevice(code)) {
        FUZZ_RELATION("a single-character device is named by the text's first character",
                      name == deviceText.substr(0, 1));
        return;
    }
    const uint8_t extension = record.ExtensionCode;
    const uint16_t flags = record.Flags;
    // A short record shows the mark by its extension code, where 218 counts only for the checks
    // without range check. A detail record shows it by the flag.
    const bool mark = detail == 0 ? extension == kSplitExtension ||
                                        (marksUnranged && extension == kUnrangedSplitExtension)
                                  : (flags & kSplitFlag) != 0;
    const NamedDevice* named = Named(code);
    // The expected name is split number, prefix, mark, table name, so all but the number is built
    // here and matched from the end. For "3<tab>U1\G5" with device code 0x23 and no mark, the
    // suffix is "U1\G" and "3" remains as the head.
    const std::wstring suffix = std::wstring(PrefixOf(DevicePart(deviceText))) +
                                (mark ? L"#" : L"") + (named != nullptr ? named->name : L"");
    // The size is tested first so that the subtraction cannot wrap. The substr below relies on the
    // same test, as a failed relation does not return.
    FUZZ_RELATION("the name ends in prefix, mark and the table's name of the converted code",
                  name.size() >= suffix.size() &&
                      name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0);
    const std::wstring_view head = std::wstring_view(name).substr(0, name.size() - suffix.size());
    if (!HasTab(deviceText)) {
        FUZZ_RELATION("a text without tab has no split number in its name", head.empty());
        return;
    }
    // Holds for any text with a tab, even where the number's reading is left to the C library; the
    // exact value is compared only for plain numbers.
    FUZZ_RELATION("the split number in front of the name is written in decimal",
                  IsWrittenSplitNumber(head));
    long long split = 0;
    if (PlainSplitNumber(deviceText, split)) {
        // The number is compared by value, not by spelling: "007" before the tab must appear as
        // "7". For -1 the name has no number, so the head must be empty.
        FUZZ_RELATION("the name begins with the text's split number",
                      head == (split == -1 ? std::wstring() : std::to_wstring(split)));
    }
}

} // namespace

// Runs one request on fresh outputs and returns all it wrote, so that two calls can be compared
// field by field. It does not rewind the code generator's answers; where these matter, the caller
// runs Session::Replay first.
Conversion ConvertText(QLCommunicationCPU* cpu, bool ex, uint32_t type, std::wstring_view text,
                       int32_t points) {
    qltext::Text object(text);
    Conversion out;
    // A fixed fill makes bytes left unwritten equal between two conversions; without it SameBytes
    // would compare leftovers of the stack.
    std::memset(&out.edev, 0xA5, sizeof out.edev);
    // The points are input and output at once: the request gets a pointer to them, and the caller
    // reads back what the conversion left.
    out.points = points;
    qltext::ConvertCall request(type, object.get(), &out.edev, &out.points, &out.unit,
                                &out.address);
    out.result = ex ? DeviceConvertEX(cpu, request.get()) : DeviceConvert(cpu, request.get());
    return out;
}

// The split reads the text up to its first zero character.
std::wstring_view DevicePart(std::wstring_view text) {
    // The cut at the zero character comes before the search for the tab, so a tab behind a zero
    // character does not count. "3<tab>D10" gives "D10", and "1<tab>2<tab>D10" gives "2<tab>D10".
    const std::wstring_view terminated = text.substr(0, text.find(L'\0'));
    const size_t tab = terminated.find(L'\t');
    return tab == std::wstring_view::npos ? terminated : terminated.substr(tab + 1);
}

// Stops at the first zero character just as DevicePart does; the two must agree on whether there
// is a split number.
bool HasTab(std::wstring_view text) {
    return text.substr(0, text.find(L'\0')).find(L'\t') != std::wstring_view::npos;
}

// A text with a tab or zero character has a shorter device part, so the comparison fails by length
// alone. An empty text is its own device part.
bool IsItsOwnDevicePart(std::wstring_view text) { return DevicePart(text) == text; }

void CheckRangeTwins(const Conversion& ranged, const Conversion& unranged, bool detail) {
    // A short conversion is compared over the short form only; a detail conversion over the whole
    // record.
    const size_t recordSize = detail ? sizeof(EdevCode) : kEdevCodeShortFormSize;
    // Checked in one direction only: the conversion without range check may accept a text that its
    // twin refuses.
    if (ranged.result == QL_OK) {
        FUZZ_RELATION("what converts with range check converts without", unranged.result == QL_OK);
        FUZZ_RELATION("the twins without and with range check give the same unit, address and "
                      "points",
                      SameSideOutputs(ranged, unranged));
        FUZZ_RELATION("the twins without and with range check give the same record",
                      SameRecordButSplitCode(ranged.edev, unranged.edev, recordSize));
    }
    // Only the extended file register rewrite, which both run first, answers
    // ERR_BLOCK_NUMBER.
    FUZZ_RELATION("the twins without and with range check share the rewrite's block refusal",
                  (ranged.result == ERR_BLOCK_NUMBER) == (unranged.result == ERR_BLOCK_NUMBER));
    // An implication: if the unranged conversion answers ERR_DEVICE_POINTS, the ranged one must as
    // well. The reverse is not asked, since the range check may refuse points by itself.
    FUZZ_RELATION("a conversion without range check keeps the points but for the rewrite's",
                  unranged.result != ERR_DEVICE_POINTS || ranged.result == ERR_DEVICE_POINTS);
}

void CheckExAgainstPlain(const Conversion& ex, const Conversion& plain, bool splitNumber) {
    if (ex.unit != kBitUnit) {
        // Not a bit device (or refused before its unit): the same steps but
        // for the split number's.
        if (!splitNumber || plain.result != QL_OK) {
            // Also reached with a split number when plain refused the text: EX must then give the
            // very same refusal.
            FUZZ_RELATION("EX and plain answer alike for a device that is not a bit device",
                          ex.result == plain.result);
            FUZZ_RELATION("EX and plain write the same unit, address and points",
                          SameSideOutputs(ex, plain));
            if (!splitNumber && ex.result == QL_OK) {
                FUZZ_RELATION("EX and plain give the same record for a text without tab",
                              SameBytes(ex.edev, plain.edev, kEdevCodeShortFormSize));
            }
            return;
        }
        // Here plain has converted a text with a split number. EX may still refuse it, but only
        // with ERR_DEVICE_NAME.
        FUZZ_RELATION("a split number EX refuses is the one of an extension",
                      ex.result == QL_OK || ex.result == ERR_DEVICE_NAME);
        FUZZ_RELATION("EX and plain write the same unit, address and points",
                      SameSideOutputs(ex, plain));
        if (ex.result == QL_OK) {
            const uint8_t exCode = ex.edev.ExtensionCode;
            const uint8_t plainCode = plain.edev.ExtensionCode;
            // Besides equal codes, just two pairs pass: EX 216 against plain 0, and EX 218 against
            // plain 211.
            FUZZ_RELATION(
                "EX always makes the split number the extension, plain with the flag",
                exCode == plainCode || (exCode == kSplitExtension && plainCode == 0) ||
                    (exCode == kUnrangedSplitExtension && plainCode == kUnrangedExtension));
            // The rest of the record is left out, because the split number may have become an
            // extension on one side only.
            FUZZ_RELATION("EX and plain give the same device",
                          ex.edev.DeviceCode == plain.edev.DeviceCode &&
                              ex.edev.DeviceNumber == plain.edev.DeviceNumber);
        }
        return;
    }
    // A bit device: plain needs a multiple of 16 and counts 16 points per
    // number; EX does neither.
    if (plain.result == QL_OK) {
        // Only the results are compared for a bit device; its points, address and record are not.
        FUZZ_RELATION("a bit device that plain converts converts with EX but for its points",
                      ex.result == QL_OK || ex.result == ERR_DEVICE_POINTS ||
                          (splitNumber && ex.result == ERR_DEVICE_NAME));
    }
    if (ex.result == QL_OK) {
        // A bit device number 5, for example, is no multiple of 16, so plain may answer
        // ERR_DEVICE_NUMBER where EX converts.
        FUZZ_RELATION("a bit device that EX converts fails plain only for its number or points",
                      plain.result == QL_OK || plain.result == ERR_DEVICE_NUMBER ||
                          plain.result == ERR_DEVICE_POINTS);
    }
}

void CheckCheckAgainstConversion(Session& session, unsigned member, uint32_t detail,
                                 std::wstring_view deviceText, int32_t pointsBefore,
                                 const CheckAnswer& check) {
    // Members 1 and 3 are the EX checks, 0 and 1 the ones with range check. Member 2 with detail
    // thus gives type 11 below, and member 3 without detail gives EX type 10.
    const bool ex = member == 1 || member == 3;
    const bool ranged = member < 2;
    const bool marksUnranged = !ranged;
    if (ex && detail != 0) {
        // The EX checks have no detail conversion: nothing converts, and
        // the code generator's kind check of device code 0 decides.
        FUZZ_RELATION("an EX check with detail converts nothing",
                      check.points == pointsBefore && check.unit == kUntouchedValue &&
                          check.address == kUntouchedValue);
        FUZZ_RELATION("an EX check with detail answers 0 or ERR_DEVICE_NAME",
                      check.result == QL_OK || check.result == ERR_DEVICE_NAME);
        if (!session.Hostile()) {
            FUZZ_RELATION("device code 0 is no device of the reference generator",
                          check.result == ERR_DEVICE_NAME);
        }
        return;
    }
    const uint32_t type = detail == 0 ? (ranged ? 0u : 10u) : (ranged ? 1u : 11u);
    // Must come before the conversion, which would otherwise meet later code generator answers
    // than the check did and differ without a fault in the module.
    session.Replay();
    // Starts from the points as they were before the check, not from check.points, which the check
    // may have changed already.
    const Conversion conversion =
        ConvertText(session.Cpu(), ex, type, DevicePart(deviceText), pointsBefore);
    FUZZ_RELATION("a check writes the unit, address and points of its conversion",
                  check.points == conversion.points && check.unit == conversion.unit &&
                      check.address == conversion.address);
    if (conversion.result != QL_OK) {
        FUZZ_RELATION("a check answers its conversion's refusal",
                      check.result == conversion.result);
        return;
    }
    FUZZ_RELATION("a check of a converted text answers 0 or ERR_DEVICE_NAME",
                  check.result == QL_OK || check.result == ERR_DEVICE_NAME);
    if (!session.Hostile()) {
        FUZZ_RELATION("the reference generator classifies every device it converts",
                      check.result == QL_OK);
        // The radix is compared only for codes in the table.
        const NamedDevice* named = Named(conversion.edev.DeviceCode);
        if (named != nullptr) {
            FUZZ_RELATION("the radix is the device's", check.radix == named->radix);
        }
    }
    // This runs for a hostile generator too: whatever it answered, a check that gives 0 must give
    // the name that fits the record.
    if (check.result == QL_OK) {
        CheckName(detail, marksUnranged, deviceText, conversion.edev, check.name);
    }
}

void CheckSizeAgainstConversion(Session& session, std::wstring_view text, uint32_t sizeResult,
                                const DevCode* out) {
    if (session.Hostile() || !IsItsOwnDevicePart(text)) return;
    const Conversion conversion =
        ConvertText(session.Cpu(), false, kConvertTextToEdevcodeDetail, text, -1);
    // Only the extended file register rewrite, which both run first,
    // answers ERR_BLOCK_NUMBER.
    FUZZ_RELATION("the size check and the conversion share the rewrite's block refusal",
                  (sizeResult == ERR_BLOCK_NUMBER) == (conversion.result == ERR_BLOCK_NUMBER));
    // A refused conversion ends the comparison, so the size check may pass a text that the
    // conversion refuses.
    if (conversion.result != QL_OK) return;
    FUZZ_RELATION("a text that converts passes the size check", sizeResult == QL_OK);
    // Without an output record only the results can be compared.
    if (out == nullptr) return;
    DevCode size;
    std::memcpy(&size, out, sizeof size);
    const EdevCode& record = conversion.edev;
    // An extension code equal to the device code counts as no extension: with both at 0x23, the
    // size check must hand over extension code 0 and extension number 0.
    const bool ownExtension = record.ExtensionCode == record.DeviceCode;
    const uint8_t extensionCode = ownExtension ? 0 : record.ExtensionCode;
    const uint32_t extensionNumber = ownExtension ? 0 : record.ExtensionNumber;
    // Only these records keep their device number. Extension 0xD0 number 992 with device 0x23
    // number 10000 must give 10000; with device number 9999 the size check must give 0.
    const bool numbered = extensionCode == 0xD0 && record.DeviceCode == 0x23 &&
                          extensionNumber >= 992 && extensionNumber <= 1023 &&
                          record.DeviceNumber >= 10000;
    FUZZ_RELATION("the size check hands over the converted device and extension",
                  size.DeviceCode == record.DeviceCode && size.ExtensionCode == extensionCode &&
                      size.ExtensionNumber == extensionNumber);
    FUZZ_RELATION("the size check hands over the device number of the module buffer family only",
                  size.DeviceNumber == (numbered ? record.DeviceNumber : 0u));
}

void CheckTextOfRecord(Session& session, std::wstring_view text, const Conversion& converted) {
    if (session.Hostile() || !IsItsOwnDevicePart(text) || converted.result != QL_OK) return;
    // Starts with a word rather than empty, so that an output left unwritten does not look like an
    // empty text.
    qltext::Text back(L"untouched");
    EdevCode record;
    // The request gets a copy, so the original record stays as the reference for the comparison
    // after the way back.
    std::memcpy(&record, &converted.edev, sizeof record);
    qltext::ConvertCall request(kConvertEdevcodeToText, back.get(), &record);
    FUZZ_RELATION("a converted record has a text",
                  DeviceConvert(session.Cpu(), request.get()) == QL_OK);
    // A text that reaches the buffer's size is not converted back.
    if (back.size() >= kDeviceTextBufferChars) return;
    const Conversion again = ConvertText(session.Cpu(), false, kConvertTextToEdevcodeDetail,
                                         back.view(), converted.points);
    // The whole record is compared, not just the short form, which is why the caller passes only
    // detail conversions.
    FUZZ_RELATION("the text of a converted record converts to the same record",
                  again.result == QL_OK && SameBytes(again.edev, converted.edev, sizeof record) &&
                      again.unit == converted.unit);
    // The address is compared only if both texts begin with the same character. A text in lower
    // case that comes back in upper case skips this.
    if (!back.empty() && !text.empty() && back.view().front() == text.front()) {
        FUZZ_RELATION("the text of a converted record has the same address",
                      again.address == converted.address);
    }
}

void RelateConversions(Session& session, bool ex, uint32_t type, std::wstring_view text,
                       int32_t points) {
    // The type only selects the short or the detail pair; both twins run whichever of the two was
    // asked for. Types 1 and 11 give the same checks here.
    const bool detail =
        type == kConvertTextToEdevcodeDetail || type == kConvertTextToEdevcodeDetailNoRangeCheck;
    const uint32_t rangedType =
        detail ? kConvertTextToEdevcodeDetail : static_cast<uint32_t>(kConvertTextToEdevcode);
    const uint32_t unrangedType =
        detail ? kConvertTextToEdevcodeDetailNoRangeCheck : kConvertTextToEdevcodeNoRangeCheck;
    // Replays before each conversion, so that all of them start from the same code generator
    // answers. Converting without it would compare answers to different questions.
    const auto convert = [&](bool exPath, uint32_t pathType) {
        session.Replay();
        return ConvertText(session.Cpu(), exPath, pathType, text, points);
    };
    const Conversion ranged = convert(ex, rangedType);
    const Conversion unranged = convert(ex, unrangedType);
    CheckRangeTwins(ranged, unranged, detail);
    if (ex) {
        // EX is held against plain once per twin, with the same type on both sides. The results
        // are held by value, so the further replays do not touch the earlier ones.
        CheckExAgainstPlain(ranged, convert(false, rangedType), HasTab(text));
        CheckExAgainstPlain(unranged, convert(false, unrangedType), HasTab(text));
    } else if (detail) {
        // Only the ranged detail record is turned back into text, since the way back converts with
        // range check too.
        CheckTextOfRecord(session, text, ranged);
    }
}

} // namespace qlfuzz
