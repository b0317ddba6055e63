// The four check conversions: one path (DeviceCheckConversion), run under
// the rule set of each, inline in each so that the rule set is a constant
// there.
#include "check/DeviceCheckConversion.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <iterator>
#include <string_view>

#include "check/DeviceNameTable.h"
#include "convert/DecimalText.h"
#include "convert/DeviceTextParts.h"
#include "convert/EdevTextConversion.h"
#include "convert/EdevCodeValues.h"
#include "convert/InlineInEachCaller.h"
#include "convert/OwnTextSteps.h"
#include "convert/SplitNumberExtension.h"
#include "convert/TextObject.h"
#include "cpu/QLCommunicationCPUKTR.h"

namespace ql::check {

namespace {

using convert::kNoSplitNumber;

constexpr wchar_t kPrefixEnd = L'\\';
constexpr wchar_t kExtensionMark[] = L"#";
// Room given to the two outputs of the kind check.
constexpr std::size_t kKindAreaBytes = 16;
constexpr std::size_t kNotationAreaBytes = 8;

// Device codes whose normalized name is the first character of the text.
constexpr uint8_t kSingleCharacterDevices[] = {0xA0, 0xA1, 0xA2, 0xA3, 0xA6, 0xA7};

bool IsSingleCharacterDevice(uint8_t deviceCode) {
    return std::find(std::begin(kSingleCharacterDevices), std::end(kSingleCharacterDevices),
                     deviceCode) != std::end(kSingleCharacterDevices);
}

// Notation kinds 2 to 5 are decimal, 6 hexadecimal, 7 octal; any other
// kind gives no radix.
bool RadixOfNotation(int16_t notationKind, uint32_t& radix) {
    switch (notationKind) {
    case 2:
    case 3:
    case 4:
    case 5: radix = 10; return true;
    case 6: radix = 16; return true;
    case 7: radix = 8; return true;
    default: return false;
    }
}

// The device part up to and including its first backslash, or nothing.
std::wstring_view PrefixOf(std::wstring_view devicePart) {
    const std::size_t end = devicePart.find(kPrefixEnd);
    if (end == std::wstring_view::npos) {
        return std::wstring_view();
    }
    return devicePart.substr(0, end + 1);
}

// 6. to 8.: split number, prefix, extension mark and device name, run
// together straight into the host's text. The device number is not part of
// the name.
bool AssignName(QLText& normalizedName, int32_t splitNumber, std::wstring_view devicePart,
                bool extensionMark, uint8_t deviceCode) {
    // 6. Prefix.
    const std::wstring_view prefix = PrefixOf(devicePart);

    // 7. Name; a device code without a row has the empty name.
    const std::wstring_view name = DeviceNameOf(deviceCode);

    // 8. Assemble.
    const std::wstring_view mark =
        extensionMark ? std::wstring_view(kExtensionMark) : std::wstring_view();
    if (splitNumber == kNoSplitNumber) {
        const std::wstring_view pieces[] = {prefix, mark, name};
        return text::AssignJoined(normalizedName, pieces);
    }
    const convert::DecimalText split(splitNumber);
    const std::wstring_view pieces[] = {split.view(), prefix, mark, name};
    return text::AssignJoined(normalizedName, pieces);
}

} // namespace

// The steps that call the conversion and the code generator, inline in
// Check.

// Whether the host's NormalizedName writes into the characters of its
// DeviceText (a host that gave both texts one block): the name is then
// assembled from a copy of the device part, not from the host's text.
inline bool NameOverwritesDeviceText(const CheckConvertRequest& request) {
    const QLText& text = request.DeviceText;
    const QLText& name = request.NormalizedName;
    if (text.Data == nullptr || name.Data == nullptr) {
        return false;
    }
    const auto begin = [](const QLText& t) { return reinterpret_cast<std::uintptr_t>(t.Data); };
    const auto end = [&begin](const QLText& t) {
        return begin(t) + (std::uintptr_t{t.Capacity} + 1) * sizeof(wchar_t);
    };
    return begin(name) < end(text) && begin(text) < end(name);
}

// 1. Through the table of virtual operations, into the object's working
// text, unless `inPlace` (the split and the rewrite are this class's own
// and the host's texts are apart): then the split is made here and the
// device part read where it lies, in the host's text (step 2's conversion
// and the name only read it), and so is the conversion's own split of it
// when step 2 converts.
inline uint32_t DeviceCheckConversion::Split(const CheckConvertRequest& request, bool inPlace,
                                             int32_t& splitNumber) {
    const wchar_t* const chars = ql::text::TerminatedChars(request.DeviceText);
    if (!inPlace) {
        return cpu_.DeviceTextSplit(chars, &splitNumber, &workingPart_);
    }
    const convert::DeviceTextParts parts = convert::SplitDeviceText(chars);
    if (Converts(request)) {
        splitAgain_ = convert::SplitAgain(parts);
    }
    splitNumber = parts.splitNumber;
    devicePart_ = parts.devicePart;
    return QL_OK;
}

// The split's device part, read by the name.
inline std::wstring_view DeviceCheckConversion::DevicePart(bool inPlace) const {
    return inPlace ? devicePart_ : ql::text::View(workingPart_);
}

// Whether step 2 calls a conversion.
inline bool DeviceCheckConversion::Converts(const CheckConvertRequest& request) const {
    return request.Detail == 0 || rules_.detail != nullptr;
}

// The conversion of step 2: in place, run here on the parts that step 1
// split; else through the table of virtual operations on the working text.
QL_INLINE_IN_EACH_CALLER uint32_t DeviceCheckConversion::RunConversion(
    const convert::ConversionRules& steps, convert::TextConversion conversion, bool inPlace,
    CheckConvertRequest& request, EdevCode& record) {
    if (inPlace) {
        return convert::EdevTextConversion(cpu_, codeGenerator_, extendedFileRegisterPoints_, steps,
                                           conversionPart_, zeroPaddedText_)
            .RunOnSplitText(ql::text::ReadOnlyText(devicePart_), splitAgain_, &record,
                            &request.Points, &request.DeviceUnit, &request.DeviceAddress);
    }
    return (cpu_.*conversion)(&workingPart_, &record, &request.Points, &request.DeviceUnit,
                              &request.DeviceAddress);
}

// 2. The conversion of the member's rules, with a zero-filled record and the
// request's Points, DeviceUnit and DeviceAddress. Its result passes through
// unchanged. A member without a detail conversion converts nothing when
// Detail is not 0: device code 0, no mark.
QL_INLINE_IN_EACH_CALLER uint32_t DeviceCheckConversion::Convert(CheckConvertRequest& request,
                                                                 bool inPlace,
                                                                 Converted& converted) {
    EdevCode record{};
    if (request.Detail == 0) {
        const uint32_t result =
            RunConversion(rules_.plainSteps, rules_.plain, inPlace, request, record);
        if (result != QL_OK) {
            return result;
        }
        converted.deviceCode = record.DeviceCode;
        converted.extensionMark = MarksExtension(record.ExtensionCode);
    } else if (rules_.detail != nullptr) {
        const uint32_t result =
            RunConversion(rules_.detailSteps, rules_.detail, inPlace, request, record);
        if (result != QL_OK) {
            return result;
        }
        const uint16_t flags = record.Flags;
        converted.deviceCode = record.DeviceCode;
        converted.extensionMark = (flags & convert::kFlagAcceptsSplitNumber) != 0;
    }
    return QL_OK;
}

// 3. Only the device code is set in the record; any failure of the code
// generator, a closed one included, makes the device unusable. The two
// outputs get more room than their 4 bytes: 16 for the kind, 8 for the
// notation.
inline bool DeviceCheckConversion::ReadNotationKind(uint8_t deviceCode, int16_t& notationKind) {
    EdevCode record{};
    record.DeviceCode = deviceCode;
    union KindArea {
        EdevKindDetailInfo info;
        uint8_t bytes[kKindAreaBytes];
    } kind{};
    union NotationArea {
        EdevNotationInfo info;
        uint8_t bytes[kNotationAreaBytes];
    } notation{};
    if (codeGenerator_.CheckEDeviceKindDetail(&record, &kind.info, &notation.info) != QL_OK) {
        return false;
    }
    notationKind = notation.info.NotationKind;
    return true;
}

QL_INLINE_IN_EACH_CALLER uint32_t DeviceCheckConversion::Run(CheckConvertRequest& request) {
    // The device part is the only allocation of the module's own (none for
    // a text of ordinary length); when it fails the text counts as
    // unusable. An exception from a derived CPU type's operation is treated
    // the same. The outputs are assigned last, so they stay untouched.
    try {
        return Check(request);
    } catch (const std::exception&) {
        return ERR_DEVICE_NAME;
    }
}

QL_INLINE_IN_EACH_CALLER uint32_t DeviceCheckConversion::Check(CheckConvertRequest& request) {
    // 1. Split. Its parts are read by step 2 and by the name; when step 2
    // converts nothing and the split is this class's own over the host's
    // text (which reads the text and nothing else, and cannot fail there),
    // it waits until the kind check has passed.
    const bool inPlace = convert::RunsOwnTextSteps(cpu_) && !NameOverwritesDeviceText(request);
    const bool splitsForTheName = !Converts(request) && inPlace;
    int32_t splitNumber = kNoSplitNumber;
    uint32_t result = QL_OK;
    if (!splitsForTheName) {
        result = Split(request, inPlace, splitNumber);
        if (result != QL_OK) {
            return result;
        }
    }

    // 2. Convert.
    Converted converted;
    result = Convert(request, inPlace, converted);
    if (result != QL_OK) {
        return result;
    }

    // 3. Kind check.
    int16_t notationKind = 0;
    if (!ReadNotationKind(converted.deviceCode, notationKind)) {
        return ERR_DEVICE_NAME;
    }

    // 4. Radix. Nothing fails after this step.
    uint32_t radix = 0;
    if (!RadixOfNotation(notationKind, radix)) {
        return ERR_DEVICE_NAME;
    }

    // The name goes into the host's text through its own allocator; when
    // that fails, neither output is written.
    bool assigned = false;
    if (request.Detail == 0 && IsSingleCharacterDevice(converted.deviceCode)) {
        // 5. Single-character devices: the first character of the text
        // itself, split number included (nothing for an empty text).
        assigned = ql::text::Assign(request.NormalizedName,
                                    ql::text::View(request.DeviceText).substr(0, 1));
    } else {
        // 6. to 8. (The late split cannot fail: see step 1.)
        if (splitsForTheName && Split(request, inPlace, splitNumber) != QL_OK) {
            return ERR_DEVICE_NAME; // not reached: the late split cannot fail
        }
        assigned = AssignName(request.NormalizedName, splitNumber, DevicePart(inPlace),
                              converted.extensionMark, converted.deviceCode);
    }
    if (!assigned) {
        return ERR_DEVICE_NAME;
    }
    request.Radix = radix;
    return QL_OK;
}

inline bool DeviceCheckConversion::MarksExtension(uint8_t extensionCode) const {
    return extensionCode == convert::kExtensionSplitNumber ||
           (rules_.marksNoRangeCheckExtension &&
            extensionCode == convert::kExtensionNoRangeCheckSplitNumber);
}

} // namespace ql::check

namespace {

using ql::check::CheckConversionRules;
using ql::check::CheckRulesFor;
using ql::check::CheckVariant;
using ql::check::DeviceCheckConversion;
using ql::convert::RangeCheck;

constexpr CheckConversionRules kDeviceCheckConvertRules =
    CheckRulesFor(CheckVariant::kPlain, RangeCheck::kOn);
constexpr CheckConversionRules kDeviceCheckConvertEXRules =
    CheckRulesFor(CheckVariant::kEX, RangeCheck::kOn);
constexpr CheckConversionRules kDeviceCheckConvertNoRangeCheckRules =
    CheckRulesFor(CheckVariant::kPlain, RangeCheck::kOff);
constexpr CheckConversionRules kDeviceCheckConvertNoRangeCheckEXRules =
    CheckRulesFor(CheckVariant::kEX, RangeCheck::kOff);

} // namespace

QL_INLINE_IN_EACH_CALLER uint32_t QLCommunicationCPUKTR::CheckDeviceText(
    const CheckConversionRules& rules, CheckConvertRequest* request) {
    // When the device part is long, it shares its block with that of the
    // conversion it calls (see LongTextBlock) until it is released here; so
    // is the block of that conversion's device part when it runs in place.
    const ql::text::ReleaseLongTextOnExit release(checkDevicePart_);
    const ql::text::ReleaseLongTextOnExit releaseConversion(devicePart_);
    return DeviceCheckConversion(*this, *codeGenerator_, extendedFileRegisterPoints_, rules,
                                 *checkDevicePart_.get(), *devicePart_.get(), zeroPaddedText_)
        .Run(*request);
}

uint32_t QLCommunicationCPUKTR::DeviceCheckConvert(CheckConvertRequest* request) {
    return CheckDeviceText(kDeviceCheckConvertRules, request);
}

uint32_t QLCommunicationCPUKTR::DeviceCheckConvertEX(CheckConvertRequest* request) {
    return CheckDeviceText(kDeviceCheckConvertEXRules, request);
}

uint32_t QLCommunicationCPUKTR::DeviceCheckConvertNoRangeCheck(CheckConvertRequest* request) {
    return CheckDeviceText(kDeviceCheckConvertNoRangeCheckRules, request);
}

uint32_t QLCommunicationCPUKTR::DeviceCheckConvertNoRangeCheckEX(CheckConvertRequest* request) {
    return CheckDeviceText(kDeviceCheckConvertNoRangeCheckEXRules, request);
}
