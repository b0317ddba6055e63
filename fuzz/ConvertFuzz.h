// One DeviceConvert or DeviceConvertEX request built from the input, with
// the checks that hold for every answer.
#ifndef QLCPU_FUZZ_CONVERTFUZZ_H
#define QLCPU_FUZZ_CONVERTFUZZ_H

#include <cstring>

#include "FuzzHarness.h"
#include "Relations.h"
#include "qlcpu_ktr/QLCodeGenerator.h"

namespace qlfuzz {

// Sentinel byte of every output the module may leave untouched.
constexpr uint8_t kUntouched = 0xA5;

inline int32_t PointCount(Input& input) {
    static const int32_t counts[] = {-1, 0,  1,  3,     4,  16,        20,
                                     25, 56, 57, 32768, -2, INT32_MAX, INT32_MIN};
    const uint8_t choice = input.Byte();
    return choice < 0xE0 ? counts[choice % (sizeof counts / sizeof counts[0])]
                         : static_cast<int32_t>(input.Dword());
}

// Runs one request of a type the export knows, or now and then of one it
// does not know.
inline void FuzzConvert(Input& input, bool ex) {
    Session session(input);
    static const uint32_t plainTypes[] = {0, 1, 3, 10, 11};
    static const uint32_t exTypes[] = {0, 10};
    const uint32_t* types = ex ? exTypes : plainTypes;
    const size_t typeCount = ex ? 2 : 5;
    const uint8_t typeChoice = input.Byte();
    const uint32_t type = typeChoice < 0xE0 ? types[typeChoice % typeCount] : input.Dword();
    const bool known = [&] {
        for (size_t i = 0; i < typeCount; ++i)
            if (types[i] == type) return true;
        return false;
    }();

    const uint8_t shape = input.Byte();
    const bool nullRecord = (shape & 1) != 0 && type != kConvertEdevcodeToText;
    const bool rawText = (shape & 2) != 0;
    qltext::Text text(rawText ? input.Text((shape & 4) != 0) : input.Designation());
    const std::wstring textBefore = text.str();
    const QLText textObjectBefore = text.raw();
    EdevCode edev;
    std::memset(&edev, kUntouched, sizeof edev);
    if (type == kConvertEdevcodeToText) {
        const std::vector<uint8_t> record = input.Bytes(sizeof edev);
        if (!record.empty()) std::memcpy(&edev, record.data(), record.size());
    }
    EdevCode edevBefore;
    std::memcpy(&edevBefore, &edev, sizeof edev);
    int32_t points = PointCount(input);
    const int32_t pointsBefore = points;
    uint32_t deviceUnit = 0xA5A5A5A5u;
    uint32_t deviceAddress = 0xA5A5A5A5u;

    void* parameters[6] = {reinterpret_cast<void*>(uintptr_t{0xDEAD}),
                           text.get(),
                           nullRecord ? nullptr : &edev,
                           &points,
                           &deviceUnit,
                           &deviceAddress};
    // A type without a row reads nothing: give it no array at all.
    ConvertRequest request{type, known ? parameters : nullptr};
    const uint32_t result =
        ex ? DeviceConvertEX(session.Cpu(), &request) : DeviceConvert(session.Cpu(), &request);
    Record(result);
    Record(text.str());
    Record(&edev, sizeof edev);
    Record(static_cast<uint32_t>(points));
    Record(deviceUnit);
    Record(deviceAddress);

    if (!known) {
        FUZZ_CHECK(result == QL_OK);
        return;
    }
    if (type == kConvertEdevcodeToText) {
        FUZZ_CHECK(std::memcmp(&edev, &edevBefore, sizeof edev) == 0);
        FUZZ_CHECK(result == QL_OK || text == textBefore);
        FUZZ_CHECK(result != QL_OK || text.size() <= kEdevTextBufferChars);
        FUZZ_CHECK(points == pointsBefore);
        if (!session.Opened()) FUZZ_CHECK(result == ERR_GENERATOR_NOT_OPEN);
        return;
    }
    FUZZ_CHECK(IsConversionResult(result));
    FUZZ_CHECK(text == textBefore);
    FUZZ_CHECK(std::memcmp(text.get(), &textObjectBefore, sizeof textObjectBefore) == 0);
    FUZZ_CHECK(result == ERR_DEVICE_POINTS || points == pointsBefore);
    FUZZ_CHECK(result != QL_OK || (deviceUnit >= 1 && deviceUnit <= 4));
    if (result != QL_OK) {
        FUZZ_CHECK(std::memcmp(&edev, &edevBefore, sizeof edev) == 0);
    }
    const bool shortForm =
        type == kConvertTextToEdevcode || type == kConvertTextToEdevcodeNoRangeCheck;
    if (shortForm) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(&edev);
        for (size_t i = kEdevCodeShortFormSize; i < sizeof edev; ++i)
            FUZZ_CHECK(bytes[i] == kUntouched);
    }
    // Unopened, only the pre-processing can answer, and it refuses every
    // block-addressed text of this module (its extended file register is empty).
    if (!session.Opened()) FUZZ_CHECK(result == ERR_DEVICE_NAME || result == ERR_BLOCK_NUMBER);
    RelateConversions(session, ex, type, textBefore, pointsBefore);
}

} // namespace qlfuzz

#endif
