// The shared path of the six conversions of device text into an EdevCode,
// inline in each (convert/TextToEdevcode.cpp) and in the check conversions
// that run one of them on a text they have split already.
#ifndef QLCPU_CONVERT_EDEVTEXTCONVERSION_H
#define QLCPU_CONVERT_EDEVTEXTCONVERSION_H

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string_view>

#include "codegen/QLCodeGeneratorW.h"
#include "convert/ConversionRules.h"
#include "convert/DeviceAddress.h"
#include "convert/DeviceTextBuffer.h"
#include "convert/DeviceTextParts.h"
#include "convert/EdevCodeValues.h"
#include "convert/InlineInEachCaller.h"
#include "convert/OwnTextSteps.h"
#include "convert/TextObject.h"
#include "convert/TextPrefix.h"
#include "convert/ZeroPaddedTextBuffer.h"
#include "cpu/QLCommunicationCPUKTR.h"
#include "qlcpu_ktr/QLCPU_PLC_KTR.h"
#include "qlcpu_ktr/QLDeviceRecords.h"
#include "qlcpu_ktr/QLText.h"

namespace ql::convert {

// One conversion of device text, run under one rule set. The pre-processing
// operations are reached through the CPU object's virtual operations, the
// code generator through the object's bridge; the device part is kept in a
// working text of the object's.
class EdevTextConversion {
public:
    EdevTextConversion(QLCommunicationCPUKTR& cpu, QLCodeGeneratorW& codeGenerator,
                       int32_t extendedFileRegisterPoints, const ConversionRules& rules,
                       QLText& devicePart, ZeroPaddedTextBuffer& zeroPaddedText)
            : cpu_(cpu), codeGenerator_(codeGenerator),
              extendedFileRegisterPoints_(extendedFileRegisterPoints), rules_(rules),
              devicePart_(devicePart), zeroPaddedText_(zeroPaddedText) {}

    // text, points, deviceUnit and deviceAddress must be valid; edev may be
    // null. After a failure *edev is untouched, *deviceUnit is written once
    // the device unit is known (step 8) and *deviceAddress once the address
    // is formed (step 10); *points is rewritten only with ERR_DEVICE_POINTS.
    // Throws nothing of its own: when memory for the device part runs out
    // the result is ERR_DEVICE_NAME, with no output written.
    uint32_t Run(const QLText* text, EdevCode* edev, int32_t* points, uint32_t* deviceUnit,
                 uint32_t* deviceAddress);

    // Run on an object of this class itself (RunsOwnTextSteps) for a text
    // that its caller has split already: `parts` are what this class's
    // split makes of `text`.
    uint32_t RunOnSplitText(const QLText& text, const DeviceTextParts& parts, EdevCode* edev,
                            int32_t* points, uint32_t* deviceUnit, uint32_t* deviceAddress);

private:
    uint32_t DevicePartOf(const QLText& text, int32_t* points, int32_t& splitNumber,
                          std::wstring_view& devicePart);
    uint32_t RewrittenPart(const DeviceTextParts& parts, int32_t* points, int32_t& splitNumber,
                           std::wstring_view& devicePart);
    uint32_t RewriteWorkingPart(int32_t* points, std::wstring_view& devicePart);
    uint32_t ConvertDevicePart(const QLText& text, int32_t splitNumber,
                               std::wstring_view devicePart, EdevCode* edev, int32_t* points,
                               uint32_t* deviceUnit, uint32_t* deviceAddress);
    bool ConvertText(std::wstring_view devicePart, EdevCode& record);
    bool ClassifyDevice(EdevCode& record, int16_t& kind);
    bool DeviceNumberInRange(bool linear, EdevCode& record);
    bool ReadRange(bool linear, EdevCode& record, DeviceRange& range);
    void WriteResult(const EdevCode& record, EdevCode* edev) const;

    QLCommunicationCPUKTR& cpu_;
    QLCodeGeneratorW& codeGenerator_;
    const int32_t extendedFileRegisterPoints_;
    const ConversionRules& rules_;
    QLText& devicePart_;
    ZeroPaddedTextBuffer& zeroPaddedText_;
};

namespace detail {

// Flags bits other than kFlagAcceptsSplitNumber refuse the designation.
constexpr uint16_t kRefusedFlags = static_cast<uint16_t>(~kFlagAcceptsSplitNumber);
// The lowest four bits of a bit device's number must be zero.
constexpr uint32_t kBitDeviceNumberAlignment = 0xF;
constexpr uint16_t kOutOfRange = 1;

inline bool HasRefusedAttributes(const EdevCode& record) {
    return record.OptionByte != 0 || (record.Flags & kRefusedFlags) != 0;
}

inline bool IsRefusedDevice(uint8_t deviceCode) {
    return std::find(std::begin(kDeviceRefused), std::end(kDeviceRefused), deviceCode) !=
           std::end(kDeviceRefused);
}

inline bool IsLinearExtendedFileRegister(std::wstring_view devicePart) {
    return StartsWith(devicePart, L"ZR");
}

} // namespace detail

// 1. and 2. through the table of virtual operations, on the object's
// working text. When the split and the rewrite are this class's own, the
// split is made here.
QL_INLINE_IN_EACH_CALLER uint32_t EdevTextConversion::DevicePartOf(const QLText& text,
                                                                   int32_t* points,
                                                                   int32_t& splitNumber,
                                                                   std::wstring_view& devicePart) {
    const wchar_t* const chars = ql::text::TerminatedChars(text);
    if (RunsOwnTextSteps(cpu_)) {
        return RewrittenPart(SplitDeviceText(chars), points, splitNumber, devicePart);
    }
    if (const uint32_t result = cpu_.DeviceTextSplit(chars, &splitNumber, &devicePart_);
        result != QL_OK) {
        return result;
    }
    return RewriteWorkingPart(points, devicePart);
}

// 2. on the parts of this class's own split: the device part is read where
// it lies, in the text itself, by the rewrite too, which changes nothing but
// text that begins with "ER"; it is copied into the working text first only
// when that copy would allocate, so that running out of memory answers as
// it did.
QL_INLINE_IN_EACH_CALLER uint32_t EdevTextConversion::RewrittenPart(const DeviceTextParts& parts,
                                                                    int32_t* points,
                                                                    int32_t& splitNumber,
                                                                    std::wstring_view& devicePart) {
    if (LeftAsItIsByTheRewrite(parts.devicePart)) {
        splitNumber = parts.splitNumber;
        devicePart = parts.devicePart;
        return QL_OK;
    }
    if (ql::text::FitsWithoutAllocation(devicePart_, parts.devicePart)) {
        // The copy could not fail: the rewrite reads the part where it lies
        // and writes the working text only when it changes the part.
        bool rewritten = false;
        if (const uint32_t result = cpu_.RewriteOwnExtendedFileRegister(parts.devicePart, points,
                                                                        devicePart_, rewritten);
            result != QL_OK) {
            return result;
        }
        splitNumber = parts.splitNumber;
        devicePart = rewritten ? ql::text::View(devicePart_) : parts.devicePart;
        return QL_OK;
    }
    if (const uint32_t result = StoreDeviceTextParts(parts, &splitNumber, &devicePart_);
        result != QL_OK) {
        return result;
    }
    return RewriteWorkingPart(points, devicePart);
}

// 2. on the working text that holds the split's device part; the device
// part is then the working text.
inline uint32_t EdevTextConversion::RewriteWorkingPart(int32_t* points,
                                                       std::wstring_view& devicePart) {
    if (const uint32_t result = cpu_.ExtendedFileRegisterConvert(&devicePart_, points);
        result != QL_OK) {
        return result;
    }
    devicePart = ql::text::View(devicePart_);
    return QL_OK;
}

// The steps that call the code generator, inline in ConvertDevicePart.

// Step 3 has made sure that the device part fits in the code generator's
// buffer with its terminating zero.
inline bool EdevTextConversion::ConvertText(std::wstring_view devicePart, EdevCode& record) {
    if (rules_.zeroFillsBuffer) {
        const ZeroPaddedTextBuffer::Lease buffer(zeroPaddedText_, devicePart);
        return codeGenerator_.ChangeTextToEdevcode(buffer.chars(), rules_.mode, &record) == QL_OK;
    }
    DeviceTextBuffer buffer;
    buffer.Fill(devicePart);
    return codeGenerator_.ChangeTextToEdevcode(buffer.chars(), rules_.mode, &record) == QL_OK;
}

// The notation of the detail entry is not read here.
inline bool EdevTextConversion::ClassifyDevice(EdevCode& record, int16_t& kind) {
    if (rules_.kindEntry == KindEntry::kKindDetail) {
        EdevKindDetailInfo detail{};
        EdevNotationInfo notation{};
        if (codeGenerator_.CheckEDeviceKindDetail(&record, &detail, &notation) != QL_OK) {
            return false;
        }
        kind = detail.Kind;
        return true;
    }
    EdevKindInfo info{};
    if (codeGenerator_.CheckEDeviceKind(&record, &info) != QL_OK) {
        return false;
    }
    kind = info.Kind;
    return true;
}

// Linear extended file register text is checked against the object's
// extended file register size, anything else by the code generator.
inline bool EdevTextConversion::DeviceNumberInRange(bool linear, EdevCode& record) {
    if (linear) {
        return LinearDeviceNumber(record) < static_cast<uint32_t>(extendedFileRegisterPoints_);
    }
    EdevRangeInfo info{};
    return codeGenerator_.CheckEDeviceRange(&record, &info) == QL_OK &&
           info.OutOfRange != detail::kOutOfRange;
}

// False when there is no range to check the points against. Any result of
// "ReadEDeviceRange" other than GEN_NO_RANGE goes on with the values read.
inline bool EdevTextConversion::ReadRange(bool linear, EdevCode& record, DeviceRange& range) {
    if (linear) {
        range.size = static_cast<uint64_t>(static_cast<int64_t>(extendedFileRegisterPoints_));
        range.extra = 0;
        return true;
    }
    uint64_t size = 0;
    uint64_t extra = 0;
    const uint32_t result = codeGenerator_.ReadEDeviceRange(&record, &size, &extra);
    range = DeviceRange{size, extra};
    return result != GEN_NO_RANGE;
}

// The short form is the record's first 10 bytes: a caller may pass a buffer
// of just that size, so nothing past it is written.
inline void EdevTextConversion::WriteResult(const EdevCode& record, EdevCode* edev) const {
    if (edev == nullptr) {
        return;
    }
    if (rules_.writesWholeRecord) {
        std::memcpy(edev, &record, sizeof(EdevCode));
    } else {
        std::memcpy(edev, &record, kEdevCodeShortFormSize);
    }
}

// Only steps 1 and 2 allocate (the device part, the rewrite), before any
// output is written; they answer ERR_DEVICE_NAME when memory runs out. The
// device part they copy is the object's working text: of ordinary length
// it fits in the block that an earlier call left.
QL_INLINE_IN_EACH_CALLER uint32_t EdevTextConversion::Run(const QLText* text, EdevCode* edev,
                                                          int32_t* points, uint32_t* deviceUnit,
                                                          uint32_t* deviceAddress) {
    // 1. Split, 2. extended file register rewrite.
    int32_t splitNumber = kNoSplitNumber;
    std::wstring_view devicePart;
    if (const uint32_t result = DevicePartOf(*text, points, splitNumber, devicePart);
        result != QL_OK) {
        return result;
    }
    return ConvertDevicePart(*text, splitNumber, devicePart, edev, points, deviceUnit,
                             deviceAddress);
}

QL_INLINE_IN_EACH_CALLER uint32_t
EdevTextConversion::RunOnSplitText(const QLText& text, const DeviceTextParts& parts, EdevCode* edev,
                                   int32_t* points, uint32_t* deviceUnit, uint32_t* deviceAddress) {
    // 1. Split (by the caller), 2. extended file register rewrite.
    int32_t splitNumber = kNoSplitNumber;
    std::wstring_view devicePart;
    if (const uint32_t result = RewrittenPart(parts, points, splitNumber, devicePart);
        result != QL_OK) {
        return result;
    }
    return ConvertDevicePart(text, splitNumber, devicePart, edev, points, deviceUnit,
                             deviceAddress);
}

// Steps 3 to 13 on the device part of steps 1 and 2; `text` is the text as
// the caller gave it.
QL_INLINE_IN_EACH_CALLER uint32_t EdevTextConversion::ConvertDevicePart(
    const QLText& text, int32_t splitNumber, std::wstring_view devicePart, EdevCode* edev,
    int32_t* points, uint32_t* deviceUnit, uint32_t* deviceAddress) {
    // 3. Length limit.
    if (!DeviceTextBuffer::Fits(devicePart)) {
        return ERR_DEVICE_NAME;
    }

    // 4. Conversion.
    EdevCode record{};
    if (!ConvertText(devicePart, record)) {
        return ERR_DEVICE_NAME;
    }

    // 5. Attributes.
    if (rules_.refusesAttributesAndDevices && detail::HasRefusedAttributes(record)) {
        return ERR_DEVICE_NAME;
    }

    // 6. Refused devices.
    if (rules_.refusesAttributesAndDevices && detail::IsRefusedDevice(record.DeviceCode)) {
        return ERR_DEVICE_NAME;
    }

    // 7. Kind.
    int16_t kind = 0;
    if (!ClassifyDevice(record, kind)) {
        return ERR_DEVICE_NAME;
    }

    // 8. Device unit. The multiple-of-16 test comes before the write.
    const uint32_t unit = DeviceUnitForKind(rules_.kindEntry, kind, record.DeviceCode);
    if (unit == kDeviceUnitRefused) {
        return ERR_DEVICE_NAME;
    }
    if (rules_.bitDeviceNeedsMultipleOf16 && kind == kKindBitDevice &&
        (record.DeviceNumber & detail::kBitDeviceNumberAlignment) != 0) {
        return ERR_DEVICE_NUMBER;
    }
    *deviceUnit = unit;

    // 9. Device number range. Whether the text is linear extended file
    // register text decides here and in step 11.
    const bool linear = rules_.checksRange && detail::IsLinearExtendedFileRegister(devicePart);
    if (rules_.checksRange && !DeviceNumberInRange(linear, record)) {
        return ERR_DEVICE_NUMBER;
    }

    // 10. Device address, decided on the text as the caller gave it.
    const uint32_t address = DeviceAddressFor(ql::text::View(text), record);
    *deviceAddress = address;

    // 11. Points.
    if (rules_.checksRange && *points != kNoPointsCheck) {
        DeviceRange range{0, 0};
        if (ReadRange(linear, record, range)) {
            PointsRequest request{};
            request.deviceUnit = unit;
            request.deviceCode = record.DeviceCode;
            request.address = address;
            request.points = *points;
            const PointsVerdict verdict = CheckPoints(rules_.points, request, range);
            if (!verdict.fits) {
                *points = verdict.pointsThatFit;
                return ERR_DEVICE_POINTS;
            }
        }
    }

    // 12. Split number as extension, after the address and the points have
    // used the code generator's extension.
    if (!ApplySplitNumber(rules_.splitNumber, splitNumber, record)) {
        return ERR_DEVICE_NAME;
    }

    // 13. Result.
    WriteResult(record, edev);
    return QL_OK;
}

} // namespace ql::convert

#endif
