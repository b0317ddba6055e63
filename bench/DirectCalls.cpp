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
    struct Records {
        TextBuffer text;
        EdevCode record{};
        EdevKindInfo kind{};
        EdevRangeInfo range{};
        uint64_t size = 0;
        uint64_t extra = 0;
        unsigned char area[kDevCodeAreaSize] = {};
        DevKindInfo devKind{};
        EdevCode zeros{};
        union {
            EdevKindDetailInfo info;
            uint8_t bytes[16];
        } kindDetail{};
        union {
            EdevNotationInfo info;
            uint8_t bytes[8];
        } notation{};
        EdevCode d100{};
        wchar_t buffer[kEdevTextBufferChars] = {};
        volatile size_t bufferBytes = sizeof buffer;
    };
    auto r = std::make_shared<Records>();
    cases.push_back({"DeviceConvert type 0", "D100", 4, [lib, handle, r] {
                         uint32_t result = lib->ChangeTextToEdevcode(
                             handle, r->text.chars, kCodegenModeRangeCheck, &r->record);
                         result ^= lib->CheckEDeviceKind(handle, &r->record, &r->kind);
                         result ^= lib->CheckEDeviceRange(handle, &r->record, &r->range);
                         result ^= lib->ReadEDeviceRange(handle, &r->record, &r->size, &r->extra);
                         return result;
                     }});

    // Conversion and kind.
    cases.push_back({"DeviceSizeCheckConvert", "D100", 2, [lib, handle, r] {
                         auto* record = reinterpret_cast<DevCode*>(r->area);
                         uint32_t result = lib->ChangeTextToDevcode(handle, r->text.chars,
                                                                    kCodegenModeRangeCheck, record);
                         result ^= lib->CheckDeviceKind(handle, record, &r->devKind);
                         return result;
                     }});

    // The kind query alone, of a record of zeros (Detail 1 converts
    // nothing), in areas of 16 and 8 bytes.
    cases.push_back({"DeviceCheckConvertEX Detail 1", "D100", 1, [lib, handle, r] {
                         return lib->CheckEDeviceKindDetail(handle, &r->zeros, &r->kindDetail.info,
                                                            &r->notation.info);
                     }});

    // The record of D100 back to text, into a zeroed buffer.
    {
        qltext::Text designation(L"D100");
        EdevCode edev{};
        int32_t points = -1;
        uint32_t unit = 0;
        uint32_t address = 0;
        qltext::ConvertCall request(kConvertTextToEdevcodeDetail, designation.get(), &edev, &points,
                                    &unit, &address);
        DeviceConvert(cpu, request.get());
        r->d100 = edev;
    }
    cases.push_back(
        {"DeviceConvert type 3 (EdevcodeToText)", "record of D100", 1, [lib, handle, r] {
             // Zeroed by the C library's memset, as the baseline zeroes it
             // (a size the compiler cannot see, so that the zeroing is not
             // inlined as a rep stos, which callgrind counts per word).
             std::memset(r->buffer, 0, r->bufferBytes);
             return lib->ChangeEdevToTextcode(handle, &r->d100, kCodegenModeRangeCheck, r->buffer);
         }});
    return cases;
}

} // namespace qlbench
