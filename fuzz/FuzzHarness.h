// What every fuzz target shares: the input reader, a CPU object of the real
// module built against the reference or the hostile code generator, and the
// checks that turn a wrong answer into a crash.
//
// Input layout, common to every target:
//   byte 0, bit 0      0 = reference code generator, 1 = hostile code generator
//   byte 0, bits 1-2   CPU code: 0 = 0x215 (WKTR), 1 = 0x300 (W), 2 = 0x1011 (WPQ),
//                      3 = a raw 32-bit code from the input
//   byte 0, bit 3      1 = leave the code generator unopened
//   hostile only       a 16-bit length L, then L bytes: the hostile script
//   the rest           the target's own bytes
#ifndef QLCPU_FUZZ_FUZZHARNESS_H
#define QLCPU_FUZZ_FUZZHARNESS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "qlcpu_ktr/QLCPU_PLC_KTR.h"

namespace qlfuzz {

[[noreturn]] void Fail(const char* file, int line, const char* condition);

// A wrong answer of the module: report and abort, so the fuzzer keeps the input.
#define FUZZ_CHECK(condition)                                          \
    do {                                                               \
        if (!(condition)) ::qlfuzz::Fail(__FILE__, __LINE__, #condition); \
    } while (false)

// Reads the input front to back; past its end every read gives zeros.
class Input {
public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    uint8_t Byte();
    uint16_t Word();
    uint32_t Dword();
    // Up to maxBytes bytes, fewer when the input runs out.
    std::vector<uint8_t> Bytes(size_t maxBytes);
    // A length byte (or word when long is set) and that many characters,
    // one or two bytes each; any value, zero included.
    std::wstring Text(bool longText = false);
    // A device text from a small vocabulary of device names, digits,
    // separators and raw characters, so the reference code generator
    // sees designations it accepts as well as garbage.
    std::wstring Designation();
    size_t Remaining() const { return size_ - position_; }
    std::vector<uint8_t> Rest() { return Bytes(Remaining()); }

private:
    const uint8_t* data_;
    size_t size_;
    size_t position_ = 0;
};

// One CPU object for one input, opened as the input's first bytes say; the
// destructor releases it and checks that the hostile generator got back
// every object handle it handed out.
class Session {
public:
    explicit Session(Input& input);
    // With deferOpen the object is left unopened until the caller's Open().
    Session(Input& input, bool deferOpen);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    QLCommunicationCPU* Cpu() const { return cpu_; }
    bool Hostile() const { return hostile_; }
    uint32_t CpuCode() const { return cpuCode_; }
    // DeviceCheckTableMake2 with this parameter list (or null), unless the
    // input asked for an unopened object.
    void Open(const void* parameterList);
    bool Opened() const { return open_; }

private:
    void Build(Input& input, bool deferOpen);

    QLCommunicationCPU* cpu_ = nullptr;
    bool hostile_ = false;
    bool open_ = true;
    uint32_t cpuCode_ = 0;
};

// The module's own result codes of the text conversions: a code generator's
// code never passes these.
bool IsConversionResult(uint32_t result);

} // namespace qlfuzz

#endif
