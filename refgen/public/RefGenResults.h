// Result codes of the reference code generator's own. They pass the CPU
// module's bridge unchanged; the module turns most of them into its own
// codes. The generator's one public header (target qlrefgen_results): a
// host that names the codes it meets (qlhost, the tracer) includes it.
#ifndef QLCPU_REFGEN_PUBLIC_REFGENRESULTS_H
#define QLCPU_REFGEN_PUBLIC_REFGENRESULTS_H

#include <cstdint>

// The handle is 0: no object behind it.
constexpr uint32_t REFGEN_ERR_HANDLE = 0x04080101u;
// A record or buffer address that the entry point needs is null.
constexpr uint32_t REFGEN_ERR_ARGUMENT = 0x04080102u;
// The object has not been opened, or its last "Open" was refused.
constexpr uint32_t REFGEN_ERR_NOT_OPEN = 0x04080103u;
// "Open" with a CPU code the generator does not serve.
constexpr uint32_t REFGEN_ERR_CPU_CODE = 0x04080104u;
// A parameter entry that is null or shorter than its code.
constexpr uint32_t REFGEN_ERR_PARAMETER = 0x04080105u;
// A conversion mode other than 7 and 71.
constexpr uint32_t REFGEN_ERR_MODE = 0x04080106u;
// The text is no device designation: empty, too long, unknown name, stray
// characters.
constexpr uint32_t REFGEN_ERR_NAME = 0x04080107u;
// A number of the designation is missing, has a digit outside its radix,
// overflows 32 bits, or is no module or network number.
constexpr uint32_t REFGEN_ERR_NUMBER = 0x04080108u;
// The device number lies outside the device's range (mode 7).
constexpr uint32_t REFGEN_ERR_RANGE = 0x04080109u;
// The record is none that the generator produces.
constexpr uint32_t REFGEN_ERR_RECORD = 0x0408010Au;
// "ChangePToMcode" with a P code the generator does not know.
constexpr uint32_t REFGEN_ERR_PCODE = 0x0408010Bu;
// Memory ran out.
constexpr uint32_t REFGEN_ERR_MEMORY = 0x0408010Cu;

#endif
