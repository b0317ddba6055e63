// DeviceSizeCheckConvert: any device text, a null record now and then.
#include "ConvertFuzz.h"

// Runs one text through DeviceSizeCheckConvert, with the shape byte choosing the variant: bit 0
// passes a null record, bit 1 takes input.Text instead of input.Designation, and bit 2 is the
// argument of input.Text. Checks that hold for every result come first, those on the record's
// fields last.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace qlfuzz;
    Input input(data, size);
    Session session(input);
    const uint8_t shape = input.Byte();
    const qltext::Text text((shape & 2) != 0 ? input.Text((shape & 4) != 0) : input.Designation());
    const std::wstring textBefore = text.str();
    const QLText textObjectBefore = text.raw();
    uint8_t area[16];
    std::memset(area, kUntouched, sizeof area);
    DevCode* out = (shape & 1) != 0 ? nullptr : reinterpret_cast<DevCode*>(area);

    const uint32_t result = DeviceSizeCheckConvert(session.Cpu(), text.get(), out);
    Record(result);
    Record(area, sizeof area);

    FUZZ_CHECK(result == QL_OK || result == ERR_DEVICE_NAME || result == ERR_DEVICE_NUMBER ||
               result == ERR_BLOCK_NUMBER);
    FUZZ_CHECK(text == textBefore);
    // Compares the text object itself, not its characters, so a replaced buffer or altered field
    // is caught even when the string still reads the same.
    FUZZ_CHECK(std::memcmp(text.get(), &textObjectBefore, sizeof textObjectBefore) == 0);
    for (size_t i = sizeof(DevCode); i < sizeof area; ++i) FUZZ_CHECK(area[i] == kUntouched);
    // Stands before the returns below, so that null-record and refused calls are compared too.
    CheckSizeAgainstConversion(session, textBefore, result, out);
    if (out == nullptr) return 0;
    if (result != QL_OK) {
        for (size_t i = 0; i < sizeof(DevCode); ++i) FUZZ_CHECK(area[i] == kUntouched);
        return 0;
    }
    DevCode record;
    std::memcpy(&record, area, sizeof record);
    // The device number goes out only for the one family of designations.
    if (record.DeviceNumber != 0) {
        FUZZ_CHECK(record.ExtensionCode == 0xD0 && record.DeviceCode == 0x23);
        FUZZ_CHECK(record.ExtensionNumber >= 992 && record.ExtensionNumber <= 1023);
        FUZZ_CHECK(record.DeviceNumber >= 10000);
    }
    // An extension equal to the device code is cleared.
    if (record.ExtensionCode == record.DeviceCode) {
        FUZZ_CHECK(record.ExtensionCode == 0 && record.ExtensionNumber == 0);
    }
    // Reached only after success with a record, which is accepted from an opened session alone.
    if (!session.Opened()) FUZZ_CHECK(false);
    return 0;
}
