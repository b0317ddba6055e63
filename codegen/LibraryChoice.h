// Which code generator library serves a CPU code, and when the bridge may
// keep the entry points it has bound.
#ifndef QLCPU_CODEGEN_LIBRARYCHOICE_H
#define QLCPU_CODEGEN_LIBRARYCHOICE_H

#include <cstdint>

namespace ql::codegen {

enum class Library { W, WKTR, WPQ };

// 0x1010 to 0x101F (any bits above bit 15) except the whole values 0x1018
// and 0x101C.
bool IsWpqCode(uint32_t cpuCode);
// WKTR for 0x210 to 0x21F (any bits above bit 15), else WPQ for a WPQ code,
// else W.
Library ChooseLibrary(uint32_t cpuCode);
// Whether an Open for cpuCode may keep the entry points bound since the
// last successful Open (lastOpened, 0 = none): same bits 8 to 15 and the
// same WPQ answer.
bool KeepsEntryCache(uint32_t lastOpened, uint32_t cpuCode);

} // namespace ql::codegen

#endif
