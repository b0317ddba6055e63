// Host interface of the QLCPU_PLC_KTR CPU module.
//
// Needs C++17 for the C++ helpers of QLHostText.h, which it includes (MSVC:
// /std:c++17; its default is C++14). C++11 with QLCPU_NO_HOST_HELPERS defined,
// which leaves them out (as a freestanding build does).
//
// Conventions:
// - The module is loaded at run time; CommunicationCPUKTR builds a CPU object
//   and DeleteCPU releases it. No other call frees the object.
// - Every other export takes the CPU object first and forwards to one virtual
//   operation; none checks its arguments. A null or stale object, or a null
//   address where the operation writes, is outside the interface.
// - Results are 32-bit result codes, 0 for success. Outputs go through the
//   addresses the caller passes; after a failure record outputs are left as
//   they were, while earlier outputs may already be written.
// - Texts are QLText objects (QLText.h): a struct of fixed layout that owns
//   its characters through an allocator it names, so that hosts built by any
//   compiler share it with the module. The module grows a host's text only
//   through the text's own allocator and never releases a host's text as a
//   whole; input texts are never changed. When a text's allocator fails
//   while the module assigns to it, the text keeps its value and the
//   operation answers ERR_DEVICE_NAME, as for memory exhaustion inside the
//   module.
// - The declarations up to the inline helpers need only <stddef.h> and
//   <stdint.h>. The helpers for C++ hosts at the end (owning texts over the
//   host's malloc and free, conversions from and to std::wstring) are
//   compiled on the host's side only; define QLCPU_NO_HOST_HELPERS to leave
//   them out.
// - All integers are little-endian; records are packed (QLDeviceRecords.h).
#ifndef QLCPU_KTR_QLCPU_PLC_KTR_H
#define QLCPU_KTR_QLCPU_PLC_KTR_H

#include <stddef.h>
#include <stdint.h>

#include "QLDeviceRecords.h"
#include "QLText.h"

// ---------------------------------------------------------------- results

constexpr uint32_t QL_OK = 0;
// The CPU type does not implement the operation.
constexpr uint32_t ERR_NOT_SUPPORTED = 0x01800001u;
// The entry array of a parameter list scan could not be allocated.
constexpr uint32_t ERR_OUT_OF_MEMORY = 0x01800003u;
// A table operation was asked for bytes outside its table (see below).
constexpr uint32_t ERR_TABLE_BOUNDS = 0x01800004u;
// The text is not a usable device designation.
constexpr uint32_t ERR_DEVICE_NAME = 0x01802001u;
// The device number is not valid.
constexpr uint32_t ERR_DEVICE_NUMBER = 0x01802002u;
// The requested points do not fit; the point count now holds those that do.
constexpr uint32_t ERR_DEVICE_POINTS = 0x01802005u;
// The block number of a block-addressed extended file register is not valid.
constexpr uint32_t ERR_BLOCK_NUMBER = 0x01802006u;
// No code generator library is selected.
constexpr uint32_t ERR_GENERATOR_NOT_OPEN = 0x04000004u;

// --------------------------------------------------------------- requests

// Request of DeviceConvert and DeviceConvertEX. Parameters[1] is the text
// (QLText*), [2] the EdevCode*, [3] the int32_t* point count,
// [4] the uint32_t* device unit, [5] the uint32_t* device address.
// Parameters[0] is never read.
struct ConvertRequest {
    uint32_t Type;
    void* const* Parameters;
};
static_assert(offsetof(ConvertRequest, Type) == 0, "ConvertRequest layout");
static_assert(offsetof(ConvertRequest, Parameters) == sizeof(void*), "ConvertRequest layout");
static_assert(sizeof(ConvertRequest) == 2 * sizeof(void*), "ConvertRequest layout");

// Values of ConvertRequest::Type; the operations that take each are named
// beside it.
enum ConvertRequestType : uint32_t {
    kConvertTextToEdevcode = 0,                    // DeviceConvert, DeviceConvertEX
    kConvertTextToEdevcodeDetail = 1,              // DeviceConvert
    kConvertEdevcodeToText = 3,                    // DeviceConvert
    kConvertTextToEdevcodeNoRangeCheck = 10,       // DeviceConvert, DeviceConvertEX
    kConvertTextToEdevcodeDetailNoRangeCheck = 11, // DeviceConvert
};

// Request of the four check conversions.
struct CheckConvertRequest {
    QLText DeviceText;      // in: designation, optionally "number<TAB>" first
    int32_t Points;         // in/out: points to access, -1 = no points check
    uint32_t Detail;        // in: 0 = plain conversion, other = detail conversion
    QLText NormalizedName;  // out: written only on success
    uint32_t DeviceAddress; // out
    uint32_t DeviceUnit;    // out
    uint32_t Radix;         // out: 8, 10 or 16; written only on success
};
// 52 bytes on 32-bit Windows, 72 on 64-bit systems (x64 Windows, Linux).
static_assert(offsetof(CheckConvertRequest, DeviceText) == 0, "CheckConvertRequest layout");
static_assert(offsetof(CheckConvertRequest, Points) == sizeof(QLText),
              "CheckConvertRequest layout");
static_assert(offsetof(CheckConvertRequest, Detail) == sizeof(QLText) + 4,
              "CheckConvertRequest layout");
static_assert(offsetof(CheckConvertRequest, NormalizedName) == sizeof(QLText) + 8,
              "CheckConvertRequest layout");
static_assert(offsetof(CheckConvertRequest, DeviceAddress) == 2 * sizeof(QLText) + 8,
              "CheckConvertRequest layout");
static_assert(offsetof(CheckConvertRequest, DeviceUnit) == 2 * sizeof(QLText) + 12,
              "CheckConvertRequest layout");
static_assert(offsetof(CheckConvertRequest, Radix) == 2 * sizeof(QLText) + 16,
              "CheckConvertRequest layout");
static_assert(sizeof(CheckConvertRequest) == (sizeof(void*) == 4 ? 52 : 72),
              "CheckConvertRequest layout");

// ------------------------------------------------------------- SetCpuData

// SetCpuData answers three selectors by writing a fixed byte pattern into the
// caller's 32-byte answer block; the bytes the pattern does not name keep
// their contents. Any other selector leaves the block untouched. The call
// always returns 0.
constexpr uint32_t kSetCpuDataBlockSize = 32;

struct SetCpuDataPattern {
    uint32_t Selector;
    uint8_t Offset;   // first byte written
    uint8_t Length;   // bytes written
    uint8_t Bytes[4]; // the bytes, in order
};

constexpr uint32_t kSetCpuDataSeries = 0x4B545201u;  // series name "KTR"
constexpr uint32_t kSetCpuDataNopCode = 0x4B545202u; // default NOP code
constexpr uint32_t kSetCpuDataVersion = 0x4B545203u; // interface version

constexpr SetCpuDataPattern kSetCpuDataPatterns[3] = {
    {kSetCpuDataSeries, 0, 4, {'K', 'T', 'R', 0x00}},
    {kSetCpuDataNopCode, 4, 2, {0x40, 0xE0, 0x00, 0x00}},
    {kSetCpuDataVersion, 8, 1, {0x01, 0x00, 0x00, 0x00}},
};

// ----------------------------------------------------------------- tables

// Sizes of the object's tables.
//
// Calls outside the tables are refused and touch nothing:
// - DevicePointTableAddressGet with a null address writes nothing (and
//   returns 0);
// - DevicePointTableGet with a null destination copies nothing;
// - WorkDeviceTableMake with a null source or more than 1028 bytes copies
//   nothing and leaves the table as it was;
// - WorkDeviceTableRead with a null destination, or a first word plus word
//   count beyond word 256, copies nothing and returns ERR_TABLE_BOUNDS;
// - WorkDeviceConvert with entry index 0 or above 128, or a null record or
//   size address, writes neither the record nor the size;
// - ParameterBlockSet with a negative length or more than 364 bytes leaves
//   the device point table as it was and calls nothing;
// - DeviceCheckTableMake2 keeps at most 12 picked entries, and only those
//   that fit in the 364 bytes of the device point table with the end mark;
//   an entry shorter than 3 words is never picked, and an entry running past
//   the list's word count is not picked and ends the scan.
constexpr uint32_t kDevicePointTableDataSize = 364;
constexpr uint32_t kDevicePointTableInitialSize = 232;
constexpr uint32_t kWorkDeviceTableSize = 1028;
constexpr uint32_t kWorkDeviceTableWords = 257;
constexpr uint32_t kWorkDeviceEntries = 128;

// ------------------------------------------------------------- CPU object

// Opaque to hosts: only its table of virtual operations is part of the
// interface. ParameterBlockSet (entry 20) is reachable only through it; see
// QLCallParameterBlockSet below.
class QLCommunicationCPU;

// ---------------------------------------------------------------- exports

// The module defines QLCPU_API to export these; for hosts it is empty.
#ifndef QLCPU_API
#define QLCPU_API
#endif

// The exports' calling convention, stated so that a host whose compiler
// defaults to another one (MSVC's /Gz or /Gr on x86) still calls them right.
// On x64 it is the one convention there is.
#if defined(_WIN32)
#define QLCPU_CALL __cdecl
#else
#define QLCPU_CALL
#endif

extern "C" {
QLCPU_API QLCommunicationCPU* QLCPU_CALL CommunicationCPUKTR(void);
QLCPU_API void QLCPU_CALL DeleteCPU(QLCommunicationCPU* cpu);
QLCPU_API uint32_t QLCPU_CALL DeviceConvert(QLCommunicationCPU* cpu, ConvertRequest* request);
QLCPU_API uint32_t QLCPU_CALL RadixConvert(QLCommunicationCPU* cpu, QLText text, int32_t radix,
                                           int32_t* value);
QLCPU_API uint32_t QLCPU_CALL DeviceCheckConvert(QLCommunicationCPU* cpu,
                                                 CheckConvertRequest* request);
QLCPU_API uint32_t QLCPU_CALL DeviceCheckConvertEX(QLCommunicationCPU* cpu,
                                                   CheckConvertRequest* request);
QLCPU_API uint32_t QLCPU_CALL DeviceConvertEX(QLCommunicationCPU* cpu, ConvertRequest* request);
// parameterList: a 32-bit word count n followed by n 16-bit words, or null.
QLCPU_API void QLCPU_CALL DeviceCheckTableMake2(QLCommunicationCPU* cpu, const void* parameterList,
                                                uint32_t cpuCode);
// Passes the first, second and fourth value to entry 7 and drops the third;
// entry 7 does nothing for the KTR series, so the call has no effect.
QLCPU_API void QLCPU_CALL DeviceCheckTableMake(QLCommunicationCPU* cpu, uint32_t value1,
                                               uint32_t value2, uint32_t droppedValue3,
                                               uint32_t value4);
QLCPU_API uint32_t QLCPU_CALL DevicePointTableSizeGet(QLCommunicationCPU* cpu);
QLCPU_API uint32_t QLCPU_CALL DevicePointTableAddressGet(QLCommunicationCPU* cpu, void** address);
QLCPU_API void QLCPU_CALL DevicePointTableGet(QLCommunicationCPU* cpu, void* destination);
QLCPU_API void QLCPU_CALL WorkDeviceTableMake(QLCommunicationCPU* cpu, const void* source,
                                              uint32_t byteCount);
QLCPU_API uint32_t QLCPU_CALL DeviceSequenceConvert(QLCommunicationCPU* cpu, uint32_t lead,
                                                    uint32_t* value1, uint32_t* value2,
                                                    uint32_t* value3, uint32_t* value4,
                                                    uint32_t trailing1, uint32_t trailing2);
QLCPU_API void QLCPU_CALL WorkDeviceConvert(QLCommunicationCPU* cpu, uint32_t entryIndex,
                                            uint32_t offset, EdevCode* edev, uint32_t* size);
QLCPU_API uint32_t QLCPU_CALL DeviceSizeCheckConvert(QLCommunicationCPU* cpu, const QLText* text,
                                                     DevCode* out);
QLCPU_API uint32_t QLCPU_CALL WorkDeviceTableRead(QLCommunicationCPU* cpu, uint32_t firstWord,
                                                  uint32_t wordCount, void* destination);
QLCPU_API uint32_t QLCPU_CALL GetNopCodeData(QLCommunicationCPU* cpu);
QLCPU_API uint32_t QLCPU_CALL SetCpuData(QLCommunicationCPU* cpu, uint32_t selector,
                                         uint8_t* answer);
QLCPU_API uint32_t QLCPU_CALL DeviceCheckConvertNoRangeCheck(QLCommunicationCPU* cpu,
                                                             CheckConvertRequest* request);
QLCPU_API uint32_t QLCPU_CALL DeviceCheckConvertNoRangeCheckEX(QLCommunicationCPU* cpu,
                                                               CheckConvertRequest* request);
}

// ------------------------------------------------ table of virtual operations

// Entry k of the object's table of virtual operations is operation k; the
// table has 31 entries, one pointer each (4 bytes on x86, 8 on x64).
// Entries are member functions with the platform's member calling
// convention: thiscall on 32-bit Windows (the object in ECX, the callee pops
// the rest), which MSVC and GCC share; on x64 Windows the one convention
// (the object in RCX, as any first argument), which the thiscall marking
// compiles to.
#if defined(_WIN32) && defined(__GNUC__)
#define QLCPU_MEMBER_CALL __attribute__((thiscall))
#elif defined(_WIN32)
#define QLCPU_MEMBER_CALL __thiscall
#else
#define QLCPU_MEMBER_CALL
#endif

constexpr unsigned kVirtualOperationCount = 31;
constexpr unsigned kSlotParameterBlockSet = 20;

// GCC notes that thiscall on a plain function pointer is an extension; it
// is honoured, and it is how a table entry is called from outside the class.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wattributes"
#endif
typedef void(QLCPU_MEMBER_CALL* QLParameterBlockSetEntry)(QLCommunicationCPU* cpu,
                                                          const void* block, int32_t byteLength,
                                                          uint32_t unused1, uint32_t unused2);
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

// x64 Windows: the markings are no conventions of their own. Checked where
// the compiler tells types apart by convention (GCC and clang; MSVC treats
// them alike on x64 as well).
#if defined(_WIN64) && defined(__GNUC__)
static_assert(__is_same(void(__cdecl*)(void*), void (*)(void*)),
              "x64: cdecl is the one calling convention");
static_assert(__is_same(QLParameterBlockSetEntry,
                        void (*)(QLCommunicationCPU*, const void*, int32_t, uint32_t, uint32_t)),
              "x64: table entries are called as plain functions, the object first");
#endif

// Stores a parameter block in the device point table and hands its entries
// to the code generator (entry 20 of the table of virtual operations).
inline void QLCallParameterBlockSet(QLCommunicationCPU* cpu, const void* block, int32_t byteLength,
                                    uint32_t unused1 = 0, uint32_t unused2 = 0) {
    void* const* table = *reinterpret_cast<void* const* const*>(cpu);
    reinterpret_cast<QLParameterBlockSetEntry>(table[kSlotParameterBlockSet])(
        cpu, block, byteLength, unused1, unused2);
}

// A freestanding host (no C++ standard library) gets no helpers.
#if !defined(QLCPU_NO_HOST_HELPERS) && __STDC_HOSTED__
#include "QLHostText.h"
#endif

#endif
