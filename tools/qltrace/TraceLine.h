// One recorded call: the entry point, the library and handle, the arguments
// and the answers, written as one line of text.
#ifndef QLTRACE_TRACELINE_H
#define QLTRACE_TRACELINE_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "qlcpu_ktr/QLCodeGenerator.h"

namespace qltrace {

class TraceLine {
public:
    // "Entry W /path/lib.so"
    explicit TraceLine(const char* entry);
    // "Entry W /path/lib.so handle=0x1"
    TraceLine(const char* entry, uintptr_t handle);

    TraceLine& Number(const char* name, uint64_t value);
    TraceLine& Hex(const char* name, uint64_t value, int digits);
    TraceLine& Text(const char* name, const wchar_t* text);
    TraceLine& Bytes(const char* name, const void* bytes, std::size_t size);
    // The records, in hex and decoded.
    TraceLine& Record(const char* name, const EdevCode* record);
    TraceLine& Record(const char* name, const DevCode* record);
    TraceLine& Entries(const uint16_t* const* entries, uint32_t count);
    // "-> NAME 0x........", then the outputs.
    TraceLine& Result(uint32_t result);
    // "-> 0x... (not exported by the real library)"
    TraceLine& Missing(uint32_t result);

    // Appends the line to the trace file, when one is named.
    void Write();

private:
    std::string text_;
};

} // namespace qltrace

#endif
