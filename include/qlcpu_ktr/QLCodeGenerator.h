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

// The entry points, one line each: X(name, slot, result, parameters).
// The list only grows at its end; everything that names the entry points by
// rule (the function types and the export check below, the module's binding
// table, the forwarding libraries, the benchmark) is made from it, so a new
// entry point is one new line here.
// - slot: the entry point's position in the interface's numbering (the
//   module's entry-point cache is indexed by it); -1 for "ObjectNew" and
//   "ObjectDelete", which are looked up once per library.
// - parameters: a sequence of (type, name, covers), in argument order;
//   covers says what a caller hands over in the argument:
//     QLCODEGEN_HANDLE           the object handle
//     QLCODEGEN_VALUE            a 32-bit value
//     QLCODEGEN_TEXT             a zero-terminated text (read only)
//     QLCODEGEN_TEXT_BUFFER(n)   a zeroed buffer of n characters to write
//     QLCODEGEN_RECORD(n)        a record of n bytes
//     QLCODEGEN_LIST(count)      count list entries, count being a parameter
//     QLCODEGEN_ENTRIES(count)   count parameter entries, each as long as
//                                its 32-bit length field says (in words)
//     QLCODEGEN_PCODE_RECORD     a PToMcodeRecord, the Length bytes of P code
//                                it names (read only), and the machine code
//                                buffer the callee allocates into it
// The covers are read by the tools that record or replay calls; this
// header defines none of them.
// clang-format off
#define QLCODEGEN_ENTRY_POINTS(X) \
    X(ObjectNew, -1, CodegenHandle, ) \
    X(ObjectDelete, -1, uint32_t, (CodegenHandle, h, QLCODEGEN_HANDLE)) \
    X(Open, 0, uint32_t, (CodegenHandle, h, QLCODEGEN_HANDLE)(uint32_t, cpuCode, QLCODEGEN_VALUE) \
        (const uint16_t* const*, entries, QLCODEGEN_ENTRIES(count))(uint32_t, count, QLCODEGEN_VALUE)) \
    X(Close, 1, uint32_t, (CodegenHandle, h, QLCODEGEN_HANDLE)) \
    X(SetParameterBlock, 2, uint32_t, (CodegenHandle, h, QLCODEGEN_HANDLE) \
        (const uint16_t* const*, entries, QLCODEGEN_ENTRIES(count))(uint32_t, count, QLCODEGEN_VALUE)) \
    X(ChangePToMcode, 5, uint32_t, (CodegenHandle, h, QLCODEGEN_HANDLE) \
        (PToMcodeRecord*, rec, QLCODEGEN_PCODE_RECORD)(uint32_t*, value, QLCODEGEN_RECORD(sizeof(uint32_t)))) \
    X(ChangeTextToDevcode, 16, uint32_t, (CodegenHandle, h, QLCODEGEN_HANDLE) \
        (const wchar_t*, text, QLCODEGEN_TEXT)(uint32_t, mode, QLCODEGEN_VALUE) \
        (DevCode*, out, QLCODEGEN_RECORD(kDevCodeAreaSize))) \
    X(ChangeTextToEdevcode, 22, uint32_t, (CodegenHandle, h, QLCODEGEN_HANDLE) \
        (const wchar_t*, text, QLCODEGEN_TEXT)(uint32_t, mode, QLCODEGEN_VALUE) \
        (EdevCode*, out, QLCODEGEN_RECORD(sizeof(EdevCode)))) \
    X(ChangeEdevToTextcode, 30, uint32_t, (CodegenHandle, h, QLCODEGEN_HANDLE) \
        (EdevCode*, edev, QLCODEGEN_RECORD(sizeof(EdevCode)))(uint32_t, mode, QLCODEGEN_VALUE) \
        (wchar_t*, text, QLCODEGEN_TEXT_BUFFER(kEdevTextBufferChars))) \
    X(ChangeEDevListToMonitorSequence, 50, uint32_t, (CodegenHandle, h, QLCODEGEN_HANDLE) \
        (uint32_t, lead, QLCODEGEN_VALUE)(EDevListEntry*, list, QLCODEGEN_LIST(count)) \
        (uint32_t, count, QLCODEGEN_VALUE)(uint32_t, trailing1, QLCODEGEN_VALUE) \
        (uint32_t, trailing2, QLCODEGEN_VALUE)) \
    X(CheckDeviceKind, 70, uint32_t, (CodegenHandle, h, QLCODEGEN_HANDLE) \
        (DevCode*, dev, QLCODEGEN_RECORD(sizeof(DevCode)))(DevKindInfo*, out, QLCODEGEN_RECORD(sizeof(DevKindInfo)))) \
    X(CheckEDeviceKind, 71, uint32_t, (CodegenHandle, h, QLCODEGEN_HANDLE) \
        (EdevCode*, edev, QLCODEGEN_RECORD(sizeof(EdevCode)))(EdevKindInfo*, out, QLCODEGEN_RECORD(sizeof(EdevKindInfo)))) \
    X(CheckEDeviceKindDetail, 72, uint32_t, (CodegenHandle, h, QLCODEGEN_HANDLE) \
        (EdevCode*, edev, QLCODEGEN_RECORD(sizeof(EdevCode))) \
        (EdevKindDetailInfo*, kind, QLCODEGEN_RECORD(sizeof(EdevKindDetailInfo))) \
        (EdevNotationInfo*, notation, QLCODEGEN_RECORD(sizeof(EdevNotationInfo)))) \
    X(CheckEDeviceRange, 75, uint32_t, (CodegenHandle, h, QLCODEGEN_HANDLE) \
        (EdevCode*, edev, QLCODEGEN_RECORD(sizeof(EdevCode)))(EdevRangeInfo*, out, QLCODEGEN_RECORD(sizeof(EdevRangeInfo)))) \
    X(ReadEDeviceRange, 78, uint32_t, (CodegenHandle, h, QLCODEGEN_HANDLE) \
        (EdevCode*, edev, QLCODEGEN_RECORD(sizeof(EdevCode))) \
        (uint64_t*, rangeSize, QLCODEGEN_RECORD(sizeof(uint64_t)))(uint64_t*, rangeExtra, QLCODEGEN_RECORD(sizeof(uint64_t))))
// clang-format on

// A parameter sequence as a parameter list, "type name, ...", and as the
// names alone, "name, ...". Each step of the walk expands one (type, name,
// covers) and hands the rest to the other step; the last step left over is
// pasted with _END, which expands to nothing.
#define QLCODEGEN_SEQUENCE_END(...) QLCODEGEN_SEQUENCE_END_(__VA_ARGS__)
#define QLCODEGEN_SEQUENCE_END_(...) __VA_ARGS__##_END
#define QLCODEGEN_PARAMETER_LIST(parameters)                                                       \
    QLCODEGEN_SEQUENCE_END(QLCODEGEN_DECLARE_FIRST parameters)
#define QLCODEGEN_DECLARE_FIRST(type, name, covers) type name QLCODEGEN_DECLARE_B
#define QLCODEGEN_DECLARE_A(type, name, covers) , type name QLCODEGEN_DECLARE_B
#define QLCODEGEN_DECLARE_B(type, name, covers) , type name QLCODEGEN_DECLARE_A
#define QLCODEGEN_DECLARE_FIRST_END
#define QLCODEGEN_DECLARE_A_END
#define QLCODEGEN_DECLARE_B_END
#define QLCODEGEN_ARGUMENT_NAMES(parameters) QLCODEGEN_SEQUENCE_END(QLCODEGEN_NAME_FIRST parameters)
#define QLCODEGEN_NAME_FIRST(type, name, covers) name QLCODEGEN_NAME_B
#define QLCODEGEN_NAME_A(type, name, covers) , name QLCODEGEN_NAME_B
#define QLCODEGEN_NAME_B(type, name, covers) , name QLCODEGEN_NAME_A
#define QLCODEGEN_NAME_FIRST_END
#define QLCODEGEN_NAME_A_END
#define QLCODEGEN_NAME_B_END

// The function types, PFN_<name>.
#define QLCODEGEN_FUNCTION_TYPE(name, slot, result, parameters)                                    \
    typedef result(QLCODEGEN_CALL* PFN_##name)(QLCODEGEN_PARAMETER_LIST(parameters));
extern "C" {
QLCODEGEN_ENTRY_POINTS(QLCODEGEN_FUNCTION_TYPE)
}

// A code generator's exports checked against the interface's exact types:
// write QLCODEGEN_ASSERT_EXPORT_TYPES(); after the definitions of all of
// them.
#define QLCODEGEN_ASSERT_EXPORT_TYPE(name)                                                         \
    static_assert(std::is_same_v<decltype(&(name)), PFN_##name>, #name " has the interface's "     \
                                                                       "type")
#define QLCODEGEN_ASSERT_ENTRY_TYPE(name, slot, result, parameters)                                \
    QLCODEGEN_ASSERT_EXPORT_TYPE(name);
#define QLCODEGEN_ASSERT_EXPORT_TYPES()                                                            \
    QLCODEGEN_ENTRY_POINTS(QLCODEGEN_ASSERT_ENTRY_TYPE) static_assert(true, "")

#endif
