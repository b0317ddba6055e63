// The code generator interface: what a code generator library exports for
// the CPU module to load and call.
//
// Needs C++17 (QLCODEGEN_ASSERT_EXPORT_TYPES() uses std::is_same_v; MSVC:
// /std:c++17, its default is C++14).
//
// Conventions:
// - Every entry point is an extern "C" cdecl function exported under the
//   name given below. The function types below state the convention
//   (QLCODEGEN_CALL); a code generator declares its exports with it too, so
//   that a compiler whose default is another one (MSVC's /Gz, /Gr or /Gv)
//   still builds them right, and QLCODEGEN_ASSERT_EXPORT_TYPES() refuses an
//   export declared with another convention.
// - "ObjectNew" returns an object handle; every other entry point takes that
//   handle first and returns a 32-bit result, 0 for success.
// - Records are lent for the duration of one call. Output records of the
//   check entries are 4 bytes: never write beyond them.
// - Text is zero-terminated wide text. "ChangeTextToDevcode" and
//   "ChangeTextToEdevcode" receive at most 99 characters in a 100-character
//   buffer; "ChangeEdevToTextcode" writes at most 127 characters and a zero
//   into a zeroed buffer of kEdevTextBufferChars characters.
// - "ChangePToMcode" allocates the machine code buffer from COM task memory
//   (CoTaskMemAlloc on Windows, malloc on Linux) and stores its address in
//   the record's Buffer field; the caller frees it.
// - Entry arrays hold the addresses of parameter entries (of their 32-bit
//   length fields) inside the host's word list, valid during the call only.
#ifndef QLCPU_KTR_QLCODEGENERATOR_H
#define QLCPU_KTR_QLCODEGENERATOR_H

#include <cstdint>
#include <type_traits>

#include "QLDeviceRecords.h"

// Result of "ReadEDeviceRange": the code generator has no range for the
// device, so no points check is made.
constexpr uint32_t GEN_NO_RANGE = 0x04080003u;

// Conversion modes passed to "ChangeTextToEdevcode" and friends.
constexpr uint32_t kCodegenModeRangeCheck = 7;
constexpr uint32_t kCodegenModeNoRangeCheck = 71;

// Characters of the buffer that "ChangeEdevToTextcode" fills.
constexpr uint32_t kEdevTextBufferChars = 128;
// Characters of the buffer that carries device text to the code generator.
constexpr uint32_t kDeviceTextBufferChars = 100;

using CodegenHandle = uintptr_t;

// The entry points' calling convention: cdecl on 32-bit Windows, the
// platform's only one elsewhere (64-bit Windows, Linux).
#if defined(_WIN32) && !defined(_WIN64)
#define QLCODEGEN_CALL __cdecl
#else
#define QLCODEGEN_CALL
#endif

extern "C" {
typedef CodegenHandle(QLCODEGEN_CALL* PFN_ObjectNew)(void);
typedef uint32_t(QLCODEGEN_CALL* PFN_ObjectDelete)(CodegenHandle h);
typedef uint32_t(QLCODEGEN_CALL* PFN_Open)(CodegenHandle h, uint32_t cpuCode,
                                           const uint16_t* const* entries, uint32_t count);
typedef uint32_t(QLCODEGEN_CALL* PFN_Close)(CodegenHandle h);
typedef uint32_t(QLCODEGEN_CALL* PFN_SetParameterBlock)(CodegenHandle h,
                                                        const uint16_t* const* entries,
                                                        uint32_t count);
typedef uint32_t(QLCODEGEN_CALL* PFN_ChangePToMcode)(CodegenHandle h, PToMcodeRecord* rec,
                                                     uint32_t* value);
typedef uint32_t(QLCODEGEN_CALL* PFN_ChangeTextToDevcode)(CodegenHandle h, const wchar_t* text,
                                                          uint32_t mode, DevCode* out);
typedef uint32_t(QLCODEGEN_CALL* PFN_ChangeTextToEdevcode)(CodegenHandle h, const wchar_t* text,
                                                           uint32_t mode, EdevCode* out);
typedef uint32_t(QLCODEGEN_CALL* PFN_ChangeEdevToTextcode)(CodegenHandle h, EdevCode* edev,
                                                           uint32_t mode, wchar_t* text);
typedef uint32_t(QLCODEGEN_CALL* PFN_ChangeEDevListToMonitorSequence)(
    CodegenHandle h, uint32_t lead, EDevListEntry* list, uint32_t count, uint32_t a, uint32_t b);
typedef uint32_t(QLCODEGEN_CALL* PFN_CheckDeviceKind)(CodegenHandle h, DevCode* dev,
                                                      DevKindInfo* out);
typedef uint32_t(QLCODEGEN_CALL* PFN_CheckEDeviceKind)(CodegenHandle h, EdevCode* edev,
                                                       EdevKindInfo* out);
typedef uint32_t(QLCODEGEN_CALL* PFN_CheckEDeviceKindDetail)(CodegenHandle h, EdevCode* edev,
                                                             EdevKindDetailInfo* kind,
                                                             EdevNotationInfo* notation);
typedef uint32_t(QLCODEGEN_CALL* PFN_CheckEDeviceRange)(CodegenHandle h, EdevCode* edev,
                                                        EdevRangeInfo* out);
typedef uint32_t(QLCODEGEN_CALL* PFN_ReadEDeviceRange)(CodegenHandle h, EdevCode* edev,
                                                       uint64_t* rangeSize, uint64_t* rangeExtra);
}

// A code generator's exports checked against the interface's exact types:
// write QLCODEGEN_ASSERT_EXPORT_TYPES(); after the definitions of all 15.
#define QLCODEGEN_ASSERT_EXPORT_TYPE(name)                                                         \
    static_assert(std::is_same_v<decltype(&(name)), PFN_##name>, #name " has the interface's "     \
                                                                       "type")
#define QLCODEGEN_ASSERT_EXPORT_TYPES()                                                            \
    QLCODEGEN_ASSERT_EXPORT_TYPE(ObjectNew);                                                       \
    QLCODEGEN_ASSERT_EXPORT_TYPE(ObjectDelete);                                                    \
    QLCODEGEN_ASSERT_EXPORT_TYPE(Open);                                                            \
    QLCODEGEN_ASSERT_EXPORT_TYPE(Close);                                                           \
    QLCODEGEN_ASSERT_EXPORT_TYPE(SetParameterBlock);                                               \
    QLCODEGEN_ASSERT_EXPORT_TYPE(ChangePToMcode);                                                  \
    QLCODEGEN_ASSERT_EXPORT_TYPE(ChangeTextToDevcode);                                             \
    QLCODEGEN_ASSERT_EXPORT_TYPE(ChangeTextToEdevcode);                                            \
    QLCODEGEN_ASSERT_EXPORT_TYPE(ChangeEdevToTextcode);                                            \
    QLCODEGEN_ASSERT_EXPORT_TYPE(ChangeEDevListToMonitorSequence);                                 \
    QLCODEGEN_ASSERT_EXPORT_TYPE(CheckDeviceKind);                                                 \
    QLCODEGEN_ASSERT_EXPORT_TYPE(CheckEDeviceKind);                                                \
    QLCODEGEN_ASSERT_EXPORT_TYPE(CheckEDeviceKindDetail);                                          \
    QLCODEGEN_ASSERT_EXPORT_TYPE(CheckEDeviceRange);                                               \
    QLCODEGEN_ASSERT_EXPORT_TYPE(ReadEDeviceRange)

#endif
