#include "DirectCalls.h"

#include <cstring>
#include <memory>

namespace qlbench {

namespace {

// "D100" as the module hands it over: in its 100-character buffer.
struct TextBuffer {
    TextBuffer() { std::memcpy(chars, L"D100", sizeof(L"D100")); }
    wchar_t chars[kDeviceTextBufferChars];
};

} // namespace

std::vector<DirectCase> DirectCases(const GeneratorLibrary& library, CodegenHandle handle,
                                    QLCommunicationCPU* cpu) {
    const GeneratorLibrary* const lib = &library;
    std::vector<DirectCase> cases;

    // Conversion, kind, range and the range for the points.
    auto text = std::make_shared<TextBuffer>();
    cases.push_back({"DeviceConvert type 0", "D100", 4, [lib, handle, text] {
                         EdevCode record{};
                         uint32_t r = lib->changeTextToEdevcode(handle, text->chars,
                                                                kCodegenModeRangeCheck, &record);
                         EdevKindInfo kind{};
                         r ^= lib->checkEDeviceKind(handle, &record, &kind);
                         EdevRangeInfo range{};
                         r ^= lib->checkEDeviceRange(handle, &record, &range);
                         uint64_t size = 0;
                         uint64_t extra = 0;
                         r ^= lib->readEDeviceRange(handle, &record, &size, &extra);
                         return r;
                     }});

    // Conversion and kind.
    cases.push_back({"DeviceSizeCheckConvert", "D100", 2, [lib, handle, text] {
                         unsigned char area[kDevCodeAreaSize] = {};
                         auto* record = reinterpret_cast<DevCode*>(area);
                         uint32_t r = lib->changeTextToDevcode(handle, text->chars,
                                                               kCodegenModeRangeCheck, record);
                         DevKindInfo kind{};
                         r ^= lib->checkDeviceKind(handle, record, &kind);
                         return r;
                     }});

    // The kind query alone, of a record of zeros (Detail 1 converts
    // nothing), in areas of 16 and 8 bytes.
    cases.push_back({"DeviceCheckConvertEX Detail 1", "D100", 1, [lib, handle] {
                         EdevCode record{};
                         union {
                             EdevKindDetailInfo info;
                             uint8_t bytes[16];
                         } kind{};
                         union {
                             EdevNotationInfo info;
                             uint8_t bytes[8];
                         } notation{};
                         return lib->checkEDeviceKindDetail(handle, &record, &kind.info,
                                                            &notation.info);
                     }});

    // The record of D100 back to text, into a zeroed buffer.
    EdevCode d100{};
    {
        qltext::Text designation(L"D100");
        EdevCode edev{};
        int32_t points = -1;
        uint32_t unit = 0;
        uint32_t address = 0;
        void* parameters[6] = {nullptr, designation.get(), &edev, &points, &unit, &address};
        ConvertRequest request{kConvertTextToEdevcodeDetail, parameters};
        DeviceConvert(cpu, &request);
        d100 = edev;
    }
    cases.push_back(
        {"DeviceConvert type 3 (EdevcodeToText)", "record of D100", 1, [lib, handle, d100] {
             EdevCode copy = d100;
             wchar_t buffer[kEdevTextBufferChars] = {};
             return lib->changeEdevToTextcode(handle, &copy, kCodegenModeRangeCheck, buffer);
         }});
    return cases;
}

} // namespace qlbench
