// EdevcodeToText through DeviceConvert type 3: any 16-byte record, a null
// record now and then.
#include "ConvertFuzz.h"

// Converts one record to text and checks that the record is never changed and that the text
// changes only on success.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace qlfuzz;
    Input input(data, size);
    Session session(input);
    const uint8_t shape = input.Byte();
    EdevCode edev;
    // A short input may fill only part of the record; zeroing keeps the remaining bytes the same
    // on each replay.
    std::memset(&edev, 0, sizeof edev);
    const std::vector<uint8_t> record = input.Bytes(sizeof edev);
    if (!record.empty()) std::memcpy(&edev, record.data(), record.size());
    EdevCode before;
    std::memcpy(&before, &edev, sizeof edev);
    qltext::Text text(L"untouched");
    EdevCode* const given = (shape & 1) != 0 ? nullptr : &edev;
    qltext::ConvertCall request(kConvertEdevcodeToText, text.get(), given);

    const uint32_t result = DeviceConvert(session.Cpu(), request.get());
    Record(result);
    Record(text.str());

    FUZZ_CHECK(std::memcmp(&edev, &before, sizeof edev) == 0);
    // A null record is refused with this result even when the generator is not open, which is why
    // the last check leaves null out.
    if (given == nullptr) FUZZ_CHECK(result == ERR_DEVICE_NAME);
    if (result != QL_OK) {
        FUZZ_CHECK(text == L"untouched");
    } else {
        FUZZ_CHECK(text.size() <= kEdevTextBufferChars);
        FUZZ_CHECK(text.view().find(L'\0') == std::wstring_view::npos);
    }
    if (!session.Opened() && given != nullptr) FUZZ_CHECK(result == ERR_GENERATOR_NOT_OPEN);
    return 0;
}
