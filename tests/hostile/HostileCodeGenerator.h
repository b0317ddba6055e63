// A hostile code generator: a real library that exports the whole code
// generator interface (qlcpu_ktr/QLCodeGenerator.h) and answers with the
// worst that interface allows, driven by a script of bytes:
//
// - results: success most of the time, else any failure, GEN_NO_RANGE or a
//   raw 32-bit value;
// - records: every device code, extension code, flag and option bit, kind,
//   range value and object handle, biased towards the values the module
//   gives a meaning;
// - "ChangeEdevToTextcode": texts of 0 to 128 characters, 128 filling the
//   whole buffer without a terminator, with characters of every range;
// - "ChangePToMcode": buffers of at least 4 bytes on success, or none; of
//   any size (1 byte included) on failure.
//
// It also checks what the module passes and aborts the process, with a line
// on stderr, at the first breach of the interface: a handle that this
// library did not hand out or that was already deleted, text longer than 99
// characters or without its terminator, a text buffer that is not 128 zeroed
// characters, a wrong mode, range values not zeroed, an entry array with
// entries that are not listed parameter entries, a monitor list count other
// than 1, a P code record not set up for the NOP P code. Every output area
// is written in full, so that a sanitizer catches an area smaller than the
// interface says.
//
// When the script runs out, every further draw is 0: success, zeroed records.
#ifndef QLCPU_TESTS_HOSTILE_HOSTILECODEGENERATOR_H
#define QLCPU_TESTS_HOSTILE_HOSTILECODEGENERATOR_H

#include <cstddef>
#include <cstdint>

extern "C" {
// Replaces the script (copied) and starts drawing from its first byte.
typedef void (*PFN_HostileSeed)(const uint8_t* script, size_t size);
// Object handles handed out by "ObjectNew" and not yet deleted.
typedef uint32_t (*PFN_HostileLiveHandles)(void);
}

#endif
