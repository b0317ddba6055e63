// What every fuzz target shares: the input reader, the CPU objects of the
// real module built against the reference or the hostile code generator,
// the checks that turn a wrong answer into a crash, and the answer record.
//
// Input layout, common to every target:
//   byte 0, bit 0      0 = reference code generator, 1 = hostile code generator
//   byte 0, bits 1-2   CPU code: 0 = 0x215 (WKTR), 1 = 0x300 (W), 2 = 0x1011 (WPQ),
//                      3 = a raw 32-bit code from the input
//   byte 0, bit 3      1 = leave the code generator unopened
//   byte 0, bits 4-5   hostile only: the object handles its generators hand
//                      out (0, 1, 0x7FFFFFFF or 0xFFFFFFFF)
//   hostile only       a 16-bit length L, then L bytes: the hostile script
//   the rest           the target's own bytes
#ifndef QLCPU_FUZZ_FUZZHARNESS_H
#define QLCPU_FUZZ_FUZZHARNESS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Answer.h"
#include "FuzzCheck.h"
#include "qlcpu_ktr/QLCPU_PLC_KTR.h"

namespace qlfuzz {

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

// Makes a CPU object: the module's factory, or a test class of the
// module's own built in process.
using CpuFactory = QLCommunicationCPU* (*)();

// The CPU object of the input's configuration (the setup byte: generator,
// CPU code, opened or not), one object per configuration and factory, kept
// for the life of the process and put back after each input into the state
// a new object of its configuration has: opened with DeviceCheckTableMake2
// and a null list when the configuration is opened, the device point table
// of an unopened object and the work device table rewritten. So an input's
// answer does not depend on the inputs before it. The one state that cannot
// be put back through the interface is the NOP code cache (see
// NopCodeFixed).
class Session {
public:
    // A null factory is the module's (CommunicationCPUKTR).
    explicit Session(Input& input, CpuFactory factory = nullptr);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    QLCommunicationCPU* Cpu() const { return cpu_; }
    bool Hostile() const { return hostile_; }
    uint32_t CpuCode() const { return cpuCode_; }
    bool Opened() const { return opened_; }

    // DeviceCheckTableMake2 with this parameter list (or null). An object
    // that was not opened goes on as the opened object of its configuration
    // (after DeviceCheckTableMake2 the two cannot be told apart), so Cpu()
    // may change.
    void TableMake2(const void* parameterList);
    // Puts the code generator back where the input's first call found it,
    // so that a second path through the module gets the same answers as the
    // first: the hostile generator's script from its start again, and the
    // opened object opened again (which draws what the first opening drew).
    // The reference generator answers alike without it. Not for an input
    // that called TableMake2, whose list the object was opened with.
    void Replay();
    // Whether GetNopCodeData gives the same answer from a new object and
    // from one whose cache an earlier input filled: so for an unopened
    // object (the default code) and for the reference generator opened for
    // one of the fixed CPU codes (its one NOP code), not for the hostile
    // generator or a raw CPU code.
    bool NopCodeFixed() const;

private:
    QLCommunicationCPU* Take(bool opened);
    void SeedScript() const;
    void PutBack();

    CpuFactory factory_;
    QLCommunicationCPU* cpu_ = nullptr;
    bool hostile_ = false;
    bool opened_ = true;
    uint8_t generator_ = 0;
    uint8_t codeChoice_ = 0;
    uint32_t cpuCode_ = 0;
    std::vector<uint8_t> script_;
};

// The expensive set-up of the process, done once (LLVMFuzzerInitialize):
// the install folder, the registry files, the resident code generators.
void SetUp();

// The module's own result codes of the text conversions: a code generator's
// code never passes these.
bool IsConversionResult(uint32_t result);

} // namespace qlfuzz

#endif
