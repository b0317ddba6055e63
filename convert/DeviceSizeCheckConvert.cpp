// Device text to a device code record by the code generator's DevCode path,
// for the host's device size check.
#include <cstring>
#include <string_view>

#include "convert/DeviceTextBuffer.h"
#include "convert/InlineInEachCaller.h"
#include "convert/KeptOutOfLine.h"
#include "convert/OwnTextSteps.h"
#include "convert/TextObject.h"
#include "cpu/QLCommunicationCPUKTR.h"
#include "qlcpu_ktr/QLCodeGenerator.h"

namespace {

// The area that "ChangeTextToDevcode" fills: the record and two bytes more.
#pragma pack(push, 1)
struct DevCodeArea {
    DevCode record;
    uint8_t tail[kDevCodeAreaSize - sizeof(DevCode)];
};
#pragma pack(pop)
static_assert(sizeof(DevCodeArea) == kDevCodeAreaSize, "DevCode area is 12 bytes");

// Link direct devices of a unit: "U" extension, "G" device, extension
// numbers 992 to 1023 and device numbers from 10000 on keep their number.
constexpr uint8_t kExtensionUnit = 0xD0;    // "U"
constexpr uint8_t kDeviceUnitBuffer = 0x23; // "G"
constexpr uint32_t kSharedUnitFirst = 992;  // 0x3E0
constexpr uint32_t kSharedUnitLast = 1023;  // 0x3FF
constexpr uint32_t kSharedDeviceNumberFirst = 10000;

// The point count that the extended file register rewrite checks against.
constexpr int32_t kNoPoints = 0;
constexpr uint32_t kUnusableDevice = 0;

bool KeepsDeviceNumber(const DevCode& out, uint32_t deviceNumber) {
    const uint32_t extensionNumber = out.ExtensionNumber;
    return out.ExtensionCode == kExtensionUnit && out.DeviceCode == kDeviceUnitBuffer &&
           extensionNumber >= kSharedUnitFirst && extensionNumber <= kSharedUnitLast &&
           deviceNumber >= kSharedDeviceNumberFirst;
}

// 6. The output: the device number is dropped, an extension equal to the
// device code is cleared, and the special case keeps the device number.
DevCode BuildOutput(const DevCode& record) {
    DevCode out = record;
    const uint32_t deviceNumber = record.DeviceNumber;
    out.DeviceNumber = 0;
    if (out.DeviceCode == out.ExtensionCode) {
        out.ExtensionCode = 0;
        out.ExtensionNumber = 0;
    }
    if (KeepsDeviceNumber(out, deviceNumber)) {
        out.DeviceNumber = deviceNumber;
    }
    return out;
}

// What steps 1 and 2 make of the text: the result and, when it is 0, the
// text the conversion reads.
struct RewrittenTextResult {
    uint32_t result;
    std::wstring_view text;
};

// 1., 2. for text that the rewrite may change or a derived CPU type's
// rewrite: the text in a copy of the module's own for the extended file
// register rewrite, or read by this class's own rewrite where it lies when
// the copy could not fail (it would not allocate), which writes the copy
// only when it changes the text. Out of line: most text takes neither.
QL_KEPT_OUT_OF_LINE RewrittenTextResult RewrittenText(QLCommunicationCPUKTR& cpu, QLText& localText,
                                                      std::wstring_view text) {
    int32_t points = kNoPoints;
    if (ql::convert::RunsOwnTextSteps(cpu) && ql::text::FitsWithoutAllocation(localText, text)) {
        bool rewritten = false;
        const uint32_t result =
            cpu.RewriteOwnExtendedFileRegister(text, &points, localText, rewritten);
        return RewrittenTextResult{result, rewritten ? ql::text::View(localText) : text};
    }
    if (!ql::text::Assign(localText, text)) {
        return RewrittenTextResult{ERR_DEVICE_NAME, text};
    }
    const uint32_t result = cpu.ExtendedFileRegisterConvert(&localText, &points);
    return RewrittenTextResult{result, ql::text::View(localText)};
}

// `localText` is a working text of the object's. Inline in
// DeviceSizeCheckConvert, its only caller: one frame for the two.
QL_INLINE_IN_EACH_CALLER uint32_t SizeCheckSteps(QLCommunicationCPUKTR& cpu,
                                                 QLCodeGeneratorW& codeGenerator,
                                                 const QLText& text, QLText& localText,
                                                 DevCode* out) {
    using ql::convert::DeviceTextBuffer;

    // 1., 2. The whole text, a split number and tab included, read where
    // it lies when the rewrite is this class's own and leaves it as it is
    // (RewrittenText otherwise).
    std::wstring_view local = ql::text::View(text);
    if (!ql::convert::RunsOwnTextSteps(cpu) || !ql::convert::LeftAsItIsByTheRewrite(local)) {
        const RewrittenTextResult rewritten = RewrittenText(cpu, localText, local);
        if (rewritten.result != QL_OK) {
            return rewritten.result;
        }
        local = rewritten.text;
    }

    // 3. Length limit.
    if (!DeviceTextBuffer::Fits(local)) {
        return ERR_DEVICE_NAME;
    }

    // 4. Conversion.
    DeviceTextBuffer buffer;
    buffer.Fill(local);
    DevCodeArea area{};
    if (codeGenerator.ChangeTextToDevcode(buffer.chars(), kCodegenModeRangeCheck, &area.record) !=
        QL_OK) {
        return ERR_DEVICE_NUMBER;
    }

    // 5. Kind.
    DevKindInfo kind{};
    if (codeGenerator.CheckDeviceKind(&area.record, &kind) != QL_OK ||
        kind.Kind == kUnusableDevice) {
        return ERR_DEVICE_NAME;
    }

    // 6., 7. Output, written only on success.
    const DevCode result = BuildOutput(area.record);
    if (out != nullptr) {
        std::memcpy(out, &result, sizeof(DevCode));
    }
    return QL_OK;
}

} // namespace

// When memory for the copy of the text or its rewrite runs out, the result
// is ERR_DEVICE_NAME and nothing is written.
uint32_t QLCommunicationCPUKTR::DeviceSizeCheckConvert(const QLText* text, DevCode* out) {
    const ql::text::ReleaseLongTextOnExit release(devicePart_);
    return SizeCheckSteps(*this, *codeGenerator_, *text, *devicePart_.get(), out);
}
