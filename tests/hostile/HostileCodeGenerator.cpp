// The hostile code generator: see HostileCodeGenerator.h.
#include "hostile/HostileCodeGenerator.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <iterator>
#include <vector>

#include "qlcpu_ktr/QLCodeGenerator.h"

#include "platform/Export.h"
#include "platform/TaskMemory.h"

namespace {

// ------------------------------------------------------------- the script

std::vector<uint8_t> script;
// Index of the next unread script byte. Draw8 alone advances it, so the sequence of draws decides
// which answer a script byte feeds: adding or dropping one draw shifts the meaning of the bytes
// after it.
size_t cursor = 0;

uint8_t Draw8() { return cursor < script.size() ? script[cursor++] : 0; }

uint16_t Draw16() { return static_cast<uint16_t>(Draw8() | (Draw8() << 8)); }

uint32_t Draw32() {
    return static_cast<uint32_t>(Draw16()) | (static_cast<uint32_t>(Draw16()) << 16);
}

uint64_t Draw64() {
    return static_cast<uint64_t>(Draw32()) | (static_cast<uint64_t>(Draw32()) << 32);
}

// One byte chooses: bit 7 clear picks one of the listed values, bit 7 set
// draws a raw value of the type's width.
template <typename T, size_t N>
T Pick(const T (&values)[N], T (*raw)()) {
    // With 4 values, a choice of 0x05 gives index 1. Once the script has run out the choice is 0
    // and the first listed value comes back, so the first element of a list is also its default
    // answer.
    const uint8_t choice = Draw8();
    if ((choice & 0x80) != 0) {
        // A raw pick uses up the choice byte plus the bytes of the value; a listed pick uses up
        // the choice byte alone.
        return raw();
    }
    return values[choice % N];
}

uint8_t Raw8() { return Draw8(); }
uint16_t Raw16() { return Draw16(); }
uint32_t Raw32() { return Draw32(); }
uint64_t Raw64() { return Draw64(); }
// Pick deduces T from both the list and this function, so the return type has to match the list's
// element type exactly. Hence a signed variant beside Raw16.
int16_t RawKind() { return static_cast<int16_t>(Draw16()); }

// Success unless the script says otherwise; failures of every kind.
uint32_t DrawResult() {
    // Of the 256 choices, 0x00 to 0x9F mean success, 0xA0 to 0xEF a listed failure and 0xF0 to
    // 0xFF a raw value.
    const uint8_t choice = Draw8();
    if (choice < 0xA0) {
        return 0;
    }
    static const uint32_t failures[] = {GEN_NO_RANGE, 0x04000004u, 0x01802001u, 1u,
                                        0x80000000u,  0xFFFFFFFFu, 0x04080002u};
    if (choice < 0xF0) {
        // The modulo runs over the whole choice, not over its distance from 0xA0: 0xA0 is 160, and
        // 160 % 7 is 6, the last entry.
        return failures[choice % std::size(failures)];
    }
    // A raw value can be 0 as well, which is success again.
    return Draw32();
}

// ------------------------------------------------------ interface checks

[[noreturn]] void Breach(const char* what) {
    std::fprintf(stderr, "hostile code generator: interface breach: %s\n", what);
    // abort need not flush stdio streams, so the message is pushed out first.
    std::fflush(stderr);
    std::abort();
}

// Handles handed out and not yet deleted (a multiset: values may repeat).
std::vector<CodegenHandle> liveHandles;

// Tests membership only. When a value was handed out twice, it stays live until it has been
// deleted twice.
void RequireLive(CodegenHandle h) {
    if (std::find(liveHandles.begin(), liveHandles.end(), h) == liveHandles.end()) {
        Breach("entry point called with a handle that is not live");
    }
}

// Device text: zero-terminated within the 100-character buffer.
void RequireDeviceText(const wchar_t* text) {
    if (text == nullptr) {
        Breach("null device text");
    }
    // Reading stops at the first zero, so a shorter buffer with a terminator is not overrun. A
    // text of 99 characters just passes, with its terminator at index 99.
    for (uint32_t i = 0; i < kDeviceTextBufferChars; ++i) {
        if (text[i] == L'\0') {
            return;
        }
    }
    Breach("device text of 100 characters or more");
}

constexpr uint16_t kListedCodes[] = {0x0307, 0x3300, 0x3401, 0x3402,
                                     0x3403, 0x3405, 0x340B, 0x3900};
constexpr uint32_t kMostPickedEntries = 12;

// Every entry is read whole, so that a sanitizer sees an entry that runs
// beyond the host's list.
void RequireEntries(const uint16_t* const* entries, uint32_t count) {
    // A count of 0 is accepted with any array address, null included.
    if (count == 0) {
        return;
    }
    if (entries == nullptr) {
        Breach("entry array null with a nonzero count");
    }
    // Tested before the loop, so that a wild count does not drive reads through the array.
    if (count > kMostPickedEntries) {
        Breach("more than 12 picked entries");
    }
    for (uint32_t i = 0; i < count; ++i) {
        const uint16_t* entry = entries[i];
        if (entry == nullptr) {
            Breach("null entry address");
        }
        // The length is counted in words, low word first, and includes these two words: 5 and 0
        // give 5, while 2 and 1 give 0x10002, or 65538.
        const uint32_t length =
            static_cast<uint32_t>(entry[0]) | (static_cast<uint32_t>(entry[1]) << 16);
        // Two length words and the code make 3. The test must come before entry[2] is read below.
        if (length < 3) {
            Breach("picked entry shorter than 3 words");
        }
        if (std::find(std::begin(kListedCodes), std::end(kListedCodes), entry[2]) ==
            std::end(kListedCodes)) {
            Breach("picked entry with a code that is not listed");
        }
        // Volatile keeps the compiler from dropping the reads, whose result nobody uses.
        volatile uint16_t sink = 0;
        for (uint32_t w = 0; w < length; ++w) {
            sink = static_cast<uint16_t>(sink ^ entry[w]);
        }
        (void)sink;
    }
}

// --------------------------------------------------------- record answers

void FillEdevCode(EdevCode* out) {
    static const uint8_t deviceCodes[] = {0x20, 0x22, 0x27, 0x50, 0x51, 0x52, 0x56, 0x58,
                                          0x59, 0x5A, 0x60, 0xD0, 0x23, 0x3F, 0xA0, 0xA3,
                                          0xA6, 0xA7, 0x01, 0x10, 0x00, 0xFF, 0x62, 0xE3};
    // Repeated values weight the pick: 0 fills 2 of the 8 places, so a quarter of the listed picks
    // give no extension code.
    static const uint8_t extensionCodes[] = {0, 0, 216, 211, 218, 0xD0, 0x20, 0xFF};
    static const uint32_t numbers[] = {0,       8,           16,          100,        992,
                                       1023,    10000,       0x7FFF,      0x8000,     0xFFFF,
                                       0x10000, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu};
    static const uint16_t flags[] = {0, 0, 0x40, 0x8000, 0x8040, 0xFFFF, 0xFFBF, 0x0001};
    static const uint8_t options[] = {0, 0, 0x80, 0x01, 0xFF};
    EdevCode record{};
    record.DeviceCode = Pick(deviceCodes, Raw8);
    // 0x7F repeats the device code as extension code and draws nothing more. Any other value is
    // thrown away, and Pick draws its own choice byte. The device code must therefore be filled in
    // first.
    const uint8_t extensionChoice = Draw8();
    record.ExtensionCode = extensionChoice == 0x7F ? record.DeviceCode : Pick(extensionCodes, Raw8);
    record.DeviceNumber = Pick(numbers, Raw32);
    record.ExtensionNumber = Pick(numbers, Raw32);
    record.Flags = Pick(flags, Raw16);
    record.AuxWord = Draw16();
    record.OptionByte = Pick(options, Raw8);
    record.LastByte = Draw8();
    std::memcpy(out, &record, sizeof record);
}

// The copy to the caller covers kDevCodeAreaSize bytes, whatever the size of DevCode, so out must
// point to the whole area and not just to a record.
void FillDevCodeArea(DevCode* out) {
    static const uint8_t deviceCodes[] = {0x23, 0x20, 0xD0, 0x27, 0x00, 0xFF};
    static const uint8_t extensionCodes[] = {0, 208, 0x23, 0x20, 0xFF};
    static const uint32_t numbers[] = {0, 9999, 10000, 991, 992, 1023, 1024, 0xFFFFFFFFu};
    uint8_t area[kDevCodeAreaSize];
    DevCode record{};
    record.DeviceCode = Pick(deviceCodes, Raw8);
    const uint8_t extensionChoice = Draw8();
    record.ExtensionCode = extensionChoice == 0x7F ? record.DeviceCode : Pick(extensionCodes, Raw8);
    record.DeviceNumber = Pick(numbers, Raw32);
    record.ExtensionNumber = Pick(numbers, Raw32);
    std::memcpy(area, &record, sizeof record);
    // Set after the record is copied into the area, so these two bytes hold script values whatever
    // the record put there.
    area[10] = Draw8();
    area[11] = Draw8();
    std::memcpy(out, area, sizeof area);
}

int16_t DrawKind() {
    // The first entry is 1, so an exhausted script reports kind 1 and not 0.
    static const int16_t kinds[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0, -1, 0x7FFF, -32768};
    return Pick(kinds, RawKind);
}

// Writes exactly 4 bytes: the 16-bit field and the reserved half.
void FillCheckRecord16(void* out, int16_t field) {
    uint8_t bytes[4];
    std::memcpy(bytes, &field, 2);
    // The reserved half comes from the script, so a caller that reads the 4 bytes as one value
    // gets a different number than the field.
    bytes[2] = Draw8();
    bytes[3] = Draw8();
    std::memcpy(out, bytes, sizeof bytes);
}

wchar_t DrawCharacter() {
    static const uint32_t characters[] = {L'D', L'X', L'U', L'\\', L'G',   L'1',   L'0',   L'\t',
                                          L' ', 0x7F, 0xFF, 0x100, 0xD800, 0xDFFF, 0xFFFE, 0xFFFF};
    uint32_t value = Pick(characters, Raw32);
    // Never a zero inside the text: the length choice decides where it ends.
#if WCHAR_MAX <= 0xFFFF
    value &= 0xFFFF;
#endif
    // Where wchar_t has 16 bits, the mask above has to come before this test: a raw 0x10000
    // becomes 0 there and is then replaced by a question mark.
    return value == 0 ? L'?' : static_cast<wchar_t>(value);
}

void FillText(wchar_t* text) {
    static const uint32_t lengths[] = {0, 1, 4, 99, 126, 127, 128, 128};
    // Keeps a raw length within the buffer and leaves the listed ones as they are: with 128
    // characters, 128 % 129 stays 128 and a raw 300 becomes 42.
    uint32_t length = Pick(lengths, Raw32) % (kEdevTextBufferChars + 1);
    // No terminator is written. A shorter text ends at the zeros the caller left in the buffer,
    // which ChangeEdevToTextcode checks before it calls this; a full-length text has no end mark
    // at all.
    for (uint32_t i = 0; i < length; ++i) {
        text[i] = DrawCharacter();
    }
}

// A buffer of task memory, as a code generator allocates one.
using ql::platform::AllocateTaskMemory;

} // namespace

extern "C" {

QL_EXPORT void HostileSeed(const uint8_t* bytes, size_t size) {
    // Only the script and its position are replaced. Live handles stay recorded across a new seed,
    // so objects made under an earlier script can still be used and deleted.
    script.assign(bytes, bytes + size);
    cursor = 0;
}

QL_EXPORT uint32_t HostileLiveHandles(void) { return static_cast<uint32_t>(liveHandles.size()); }

QL_EXPORT CodegenHandle ObjectNew(void) {
    static const uint32_t handles[] = {0, 1, 0x1000, 0x7FFFFFFFu, 0xFFFFFFFFu};
    // 0 is a live handle like the others, and an exhausted script hands it out again and again.
    // Each call adds its own entry to liveHandles, even for a repeated value.
    const CodegenHandle handle = Pick(handles, Raw32);
    liveHandles.push_back(handle);
    return handle;
}

QL_EXPORT uint32_t ObjectDelete(CodegenHandle h) {
    const auto found = std::find(liveHandles.begin(), liveHandles.end(), h);
    if (found == liveHandles.end()) {
        Breach("ObjectDelete of a handle that is not live");
    }
    // Erases one occurrence, and does so before the result is drawn: the handle is gone even when
    // the deletion reports failure, and deleting it again is a breach unless the same value was
    // handed out more than once.
    liveHandles.erase(found);
    return DrawResult();
}

// Neither Open nor Close records anything, so their order and pairing are not checked, only the
// handle and the entries.
QL_EXPORT uint32_t Open(CodegenHandle h, uint32_t, const uint16_t* const* entries, uint32_t count) {
    RequireLive(h);
    RequireEntries(entries, count);
    return DrawResult();
}

QL_EXPORT uint32_t Close(CodegenHandle h) {
    RequireLive(h);
    return DrawResult();
}

QL_EXPORT uint32_t SetParameterBlock(CodegenHandle h, const uint16_t* const* entries,
                                     uint32_t count) {
    RequireLive(h);
    RequireEntries(entries, count);
    return DrawResult();
}

QL_EXPORT uint32_t ChangePToMcode(CodegenHandle h, PToMcodeRecord* rec, uint32_t* value) {
    RequireLive(h);
    if (rec == nullptr || value == nullptr) {
        Breach("ChangePToMcode without its record or value");
    }
    PToMcodeRecord in;
    std::memcpy(&in, rec, sizeof in);
    static const uint8_t zeros[sizeof in.Reserved] = {};
    // PCode is tested for null before its bytes are read, so the order of these conditions
    // matters. The buffer address and the value must arrive as null and 0, which lets the caller
    // tell afterwards whether they were set.
    if (in.Buffer != nullptr || in.Length != 2 || in.PCode == nullptr || in.PCode[0] != 0x02 ||
        in.PCode[1] != 0x02 || std::memcmp(in.Reserved, zeros, sizeof zeros) != 0 || *value != 0) {
        Breach("ChangePToMcode record not set up for the NOP P code");
    }
    const uint32_t result = DrawResult();
    static const uint32_t successSizes[] = {4, 4, 8, 5, 0}; // 0: no buffer
    static const uint32_t failureSizes[] = {0, 1, 2, 3, 4, 8};
    // One byte is drawn in either case. A draw of 5 gives 4 bytes on success (5 % 5 is index 0)
    // and 8 bytes on failure (5 % 6 is index 5).
    const uint32_t size = result == 0 ? successSizes[Draw8() % std::size(successSizes)]
                                      : failureSizes[Draw8() % std::size(failureSizes)];
    if (size != 0) {
        // Nothing here frees this buffer. After the return its address exists only in the caller's
        // record, on failure too, so the caller has to release it whatever the result.
        auto* buffer = static_cast<uint8_t*>(AllocateTaskMemory(size));
        for (uint32_t i = 0; i < size; ++i) {
            buffer[i] = Draw8();
        }
        // Length keeps its incoming 2, so the record does not tell the size of the buffer. With
        // size 0 the record is not written and Buffer stays null.
        in.Buffer = buffer;
        std::memcpy(rec, &in, sizeof in);
    }
    *value = Draw32();
    return result;
}

QL_EXPORT uint32_t ChangeTextToDevcode(CodegenHandle h, const wchar_t* text, uint32_t mode,
                                       DevCode* out) {
    RequireLive(h);
    RequireDeviceText(text);
    if (mode != kCodegenModeRangeCheck) {
        Breach("ChangeTextToDevcode with a mode other than 7");
    }
    // The area is filled before the result is drawn, so a failing call also leaves plausible data
    // behind. The other conversions and the check functions do the same.
    FillDevCodeArea(out);
    return DrawResult();
}

QL_EXPORT uint32_t ChangeTextToEdevcode(CodegenHandle h, const wchar_t* text, uint32_t mode,
                                        EdevCode* out) {
    RequireLive(h);
    RequireDeviceText(text);
    if (mode != kCodegenModeRangeCheck && mode != kCodegenModeNoRangeCheck) {
        Breach("ChangeTextToEdevcode with a mode other than 7 or 71");
    }
    FillEdevCode(out);
    return DrawResult();
}

QL_EXPORT uint32_t ChangeEdevToTextcode(CodegenHandle h, EdevCode* edev, uint32_t mode,
                                        wchar_t* text) {
    RequireLive(h);
    if (edev == nullptr || text == nullptr) {
        Breach("ChangeEdevToTextcode without its record or buffer");
    }
    if (mode != kCodegenModeRangeCheck) {
        Breach("ChangeEdevToTextcode with a mode other than 7");
    }
    // Must run before FillText, which relies on these zeros to end a text shorter than the buffer.
    for (uint32_t i = 0; i < kEdevTextBufferChars; ++i) {
        if (text[i] != L'\0') {
            Breach("ChangeEdevToTextcode buffer not zeroed");
        }
    }
    // The record is the module's copy: scribbling on it must not reach the host.
    FillEdevCode(edev);
    FillText(text);
    return DrawResult();
}

QL_EXPORT uint32_t ChangeEDevListToMonitorSequence(CodegenHandle h, uint32_t, EDevListEntry* list,
                                                   uint32_t count, uint32_t, uint32_t) {
    RequireLive(h);
    if (list == nullptr || count != 1) {
        Breach("monitor list not of exactly one entry");
    }
    // Braced initializers are evaluated left to right, so the four words take their script bytes
    // in field order.
    EDevListEntry entry{Draw32(), Draw32(), Draw32(), Draw32()};
    std::memcpy(list, &entry, sizeof entry);
    return DrawResult();
}

QL_EXPORT uint32_t CheckDeviceKind(CodegenHandle h, DevCode* dev, DevKindInfo* out) {
    RequireLive(h);
    if (dev == nullptr || out == nullptr) {
        Breach("CheckDeviceKind without its records");
    }
    static const uint32_t kinds[] = {0, 1, 2, 0xFFFFFFFFu};
    const DevKindInfo info{Pick(kinds, Raw32)};
    std::memcpy(out, &info, sizeof info);
    return DrawResult();
}

QL_EXPORT uint32_t CheckEDeviceKind(CodegenHandle h, EdevCode* edev, EdevKindInfo* out) {
    RequireLive(h);
    if (edev == nullptr || out == nullptr) {
        Breach("CheckEDeviceKind without its records");
    }
    FillCheckRecord16(out, DrawKind());
    return DrawResult();
}

QL_EXPORT uint32_t CheckEDeviceKindDetail(CodegenHandle h, EdevCode* edev, EdevKindDetailInfo* kind,
                                          EdevNotationInfo* notation) {
    RequireLive(h);
    if (edev == nullptr || kind == nullptr || notation == nullptr) {
        Breach("CheckEDeviceKindDetail without its records");
    }
    // Kind and notation are drawn independently, so the two records can contradict each other.
    FillCheckRecord16(kind, DrawKind());
    FillCheckRecord16(notation, DrawKind());
    return DrawResult();
}

QL_EXPORT uint32_t CheckEDeviceRange(CodegenHandle h, EdevCode* edev, EdevRangeInfo* out) {
    RequireLive(h);
    if (edev == nullptr || out == nullptr) {
        Breach("CheckEDeviceRange without its records");
    }
    static const uint16_t outOfRange[] = {0, 0, 1, 2, 0xFFFF};
    // The cast keeps the bits: 0xFFFF is stored as -1, a nonzero answer that is neither 1 nor 2.
    FillCheckRecord16(out, static_cast<int16_t>(Pick(outOfRange, Raw16)));
    return DrawResult();
}

QL_EXPORT uint32_t ReadEDeviceRange(CodegenHandle h, EdevCode* edev, uint64_t* rangeSize,
                                    uint64_t* rangeExtra) {
    RequireLive(h);
    if (edev == nullptr || rangeSize == nullptr || rangeExtra == nullptr) {
        Breach("ReadEDeviceRange without its records");
    }
    if (*rangeSize != 0 || *rangeExtra != 0) {
        Breach("ReadEDeviceRange values not zeroed before the call");
    }
    // Several values sit around the 32-bit limits: 0x100000000 cut to 32 bits is 0, and 0xFFFFFFFF
    // plus 1 wraps to 0 in 32 bits.
    static const uint64_t ranges[] = {0,
                                      1,
                                      12,
                                      64,
                                      120,
                                      0x8000,
                                      0x7FFFFFFFu,
                                      0xFFFFFFFFu,
                                      0x100000000ull,
                                      ~0ull,
                                      0x8000000000000000ull};
    *rangeSize = Pick(ranges, Raw64);
    *rangeExtra = Pick(ranges, Raw64);
    return DrawResult();
}

} // extern "C"
