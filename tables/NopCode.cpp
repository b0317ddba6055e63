// GetNopCodeData: the controller's NOP instruction code, asked of the code
// generator once and kept in the object.
#include <cstring>

#include "cpu/QLCommunicationCPUKTR.h"
#include "platform/Platform.h"

namespace {

// The P code whose machine code is the NOP code.
constexpr uint8_t kNopPCode[2] = {0x02, 0x02};
// The NOP code when the code generator cannot give one.
constexpr uint32_t kDefaultNopCode = 0xE040;

// The first four bytes of the machine code, little-endian.
uint32_t ReadMachineCode(const void* buffer) {
    uint8_t bytes[4] = {};
    std::memcpy(bytes, buffer, sizeof bytes);
    return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
           uint32_t{bytes[3]} << 24;
}

} // namespace

// A code generator that reports success without a buffer counts as one that
// failed: the default is cached. A buffer is expected to hold at least four
// bytes. An answer of 0 is returned but leaves the cache empty, so the next
// call asks again.
uint32_t QLCommunicationCPUKTR::GetNopCodeData() {
    // 1. A cached code is the answer.
    if (nopCodeCache_ != 0) {
        return nopCodeCache_;
    }

    // 2. A zeroed record and value.
    PToMcodeRecord record{};
    uint32_t value = 0;

    // 3. Ask for the machine code of the P code.
    record.Length = sizeof kNopPCode;
    record.PCode = kNopPCode;
    const uint32_t result = codeGenerator_->ChangePToMcode(&record, &value);

    // 4. The first four bytes of the buffer; any failure gives the default.
    if (result == QL_OK && record.Buffer != nullptr) {
        nopCodeCache_ = ReadMachineCode(record.Buffer);
    } else {
        nopCodeCache_ = kDefaultNopCode;
    }

    // 5. The buffer is ours to free, whatever the result.
    if (record.Buffer != nullptr) {
        ql::platform::Current().freeTaskMemory(record.Buffer);
    }

    // 6. The cache.
    return nopCodeCache_;
}
