// A host of the MSVC ABI.
//
// Built by clang for i686-pc-windows-msvc or x86_64-pc-windows-msvc with no
// C or C++ runtime: its own entry point, the Win32 calls it needs declared
// here, its own allocator over the process heap. It loads the module of its
// own architecture by path, reaches the exports through GetProcAddress and
// the virtual operations through the object's table (as member functions,
// the object first: thiscall on x86, the one x64 convention on x64), and
// hands the module texts of its own allocator, counting every Allocate and
// Release the module makes on them.
//
//   msvc_abi_host.exe [MODULE.dll]
//
// The reference code generator must be registered. One line per check, then
// "N passed, M failed"; exit status 0 only when every check passed.
// Compiled freestanding: the header leaves its C++ helpers out by itself.
#include "qlcpu_ktr/QLCPU_PLC_KTR.h"

#if !defined(_MSC_VER) || defined(__GNUC__) || !(defined(_M_IX86) || defined(_M_X64))
#error "the MSVC ABI host is compiled for i686-pc-windows-msvc or x86_64-pc-windows-msvc"
#endif

// ----------------------------------------------------------- the layout

// The sizes and offsets an MSVC host of each architecture sees, written out
// as numbers: 4-byte pointers on x86, 8-byte ones on x64.
#if defined(_M_X64)
constexpr size_t kPointer = 8;
// Data, two 4-byte counts and the allocator pointer: 8 + 4 + 4 + 8 = 24 here, and 4 + 4 + 4 + 4 =
// 16 on x86. Neither layout needs padding.
constexpr size_t kText = 24;
// Two texts and five 4-byte fields come to 2 * 24 + 20 = 68 bytes, which the 8-byte alignment of
// the pointers rounds up to 72. On x86 the sum is 2 * 16 + 20 = 52 and needs no rounding.
constexpr size_t kCheckRequest = 72;
#else
constexpr size_t kPointer = 4;
constexpr size_t kText = 16;
constexpr size_t kCheckRequest = 52;
#endif

static_assert(sizeof(wchar_t) == 2, "UTF-16 texts");
// Ties the numbers above to the target really being compiled for, so that a wrong branch of the
// #if stops the build instead of shifting the offsets below.
static_assert(sizeof(void*) == kPointer, "pointers of the architecture");

static_assert(sizeof(QLText) == kText, "QLText");
static_assert(offsetof(QLText, Data) == 0, "QLText::Data");
static_assert(offsetof(QLText, Length) == kPointer, "QLText::Length");
static_assert(offsetof(QLText, Capacity) == kPointer + 4, "QLText::Capacity");
static_assert(offsetof(QLText, Allocator) == kPointer + 8, "QLText::Allocator");

// Two function pointers and the context, so the size depends on the pointer alone: 12 bytes on x86
// and 24 on x64.
static_assert(sizeof(QLTextAllocator) == 3 * kPointer, "QLTextAllocator");
static_assert(offsetof(QLTextAllocator, Allocate) == 0, "QLTextAllocator::Allocate");
static_assert(offsetof(QLTextAllocator, Release) == kPointer, "QLTextAllocator::Release");
static_assert(offsetof(QLTextAllocator, Context) == 2 * kPointer, "QLTextAllocator::Context");

static_assert(sizeof(CheckConvertRequest) == kCheckRequest, "CheckConvertRequest");
static_assert(offsetof(CheckConvertRequest, DeviceText) == 0, "CheckConvertRequest::DeviceText");
static_assert(offsetof(CheckConvertRequest, Points) == kText, "CheckConvertRequest::Points");
static_assert(offsetof(CheckConvertRequest, Detail) == kText + 4, "CheckConvertRequest::Detail");
// On x64 this is 24 + 8 = 32, already a multiple of 8. The two 4-byte fields before it fill the
// gap, so the second text follows without padding on either architecture.
static_assert(offsetof(CheckConvertRequest, NormalizedName) == kText + 8,
              "CheckConvertRequest::NormalizedName");
static_assert(offsetof(CheckConvertRequest, DeviceAddress) == 2 * kText + 8,
              "CheckConvertRequest::DeviceAddress");
static_assert(offsetof(CheckConvertRequest, DeviceUnit) == 2 * kText + 12,
              "CheckConvertRequest::DeviceUnit");
static_assert(offsetof(CheckConvertRequest, Radix) == 2 * kText + 16, "CheckConvertRequest::Radix");

// The 4-byte type stands before a pointer, so on x64 four bytes of padding follow it and
// Parameters starts at 8.
static_assert(sizeof(ConvertRequest) == 2 * kPointer, "ConvertRequest");
static_assert(offsetof(ConvertRequest, Parameters) == kPointer, "ConvertRequest::Parameters");

// The header's calling conventions as MSVC sees them: cdecl for the
// allocator and the exports, thiscall for the table's entries. On x64 both
// markings compile to the one convention, so the marked types are the
// unmarked ones.
static_assert(__is_same(decltype(QLTextAllocator::Allocate), void*(__cdecl*)(void*, uint32_t)),
              "Allocate is cdecl");
static_assert(__is_same(decltype(QLTextAllocator::Release), void(__cdecl*)(void*, void*)),
              "Release is cdecl");
// Under cdecl the caller removes the arguments from the stack, under thiscall on x86 the callee
// does. A wrong marking would still link through GetProcAddress and only show as a shifted stack
// at run time, hence the check at compile time.
static_assert(__is_same(decltype(&DeleteCPU), void(__cdecl*)(QLCommunicationCPU*)),
              "the exports are cdecl");
static_assert(__is_same(QLParameterBlockSetEntry,
                        void(__thiscall*)(QLCommunicationCPU*, const void*, int32_t, uint32_t,
                                          uint32_t)),
              "table entries are thiscall");
#if defined(_M_X64)
static_assert(__is_same(void(__cdecl*)(void*), void (*)(void*)), "x64: cdecl is the convention");
static_assert(__is_same(void(__thiscall*)(void*), void (*)(void*)),
              "x64: thiscall is the convention");
#endif
// The checks below fill both records with a marker byte over their sizeof and then read single
// fields, so a size that differs from the module's would let it write past the host's variable.
static_assert(sizeof(EdevCode) == 16 && sizeof(DevCode) == 10, "device code records");

// ------------------------------------------------------------ Win32 API

extern "C" {
// On x86 the import name of a stdcall function carries the byte count of its parameters, as in
// _WriteFile@20 for five 4-byte ones. A parameter of another size here would ask the linker for a
// symbol that does not exist. Handles are declared as plain pointers, which have the same size.
__declspec(dllimport) void* __stdcall LoadLibraryW(const wchar_t* name);
__declspec(dllimport) void* __stdcall GetProcAddress(void* module, const char* name);
__declspec(dllimport) int __stdcall FreeLibrary(void* module);
__declspec(dllimport) void* __stdcall GetStdHandle(uint32_t which);
__declspec(dllimport) int __stdcall WriteFile(void* file, const void* bytes, uint32_t count,
                                              uint32_t* written, void* overlapped);
__declspec(dllimport) __declspec(noreturn) void __stdcall ExitProcess(uint32_t status);
__declspec(dllimport) wchar_t* __stdcall GetCommandLineW(void);
__declspec(dllimport) uint32_t __stdcall GetLastError(void);
__declspec(dllimport) void* __stdcall GetProcessHeap(void);
// The byte count is size_t, not uint32_t: it is 8 bytes wide on x64.
__declspec(dllimport) void* __stdcall HeapAlloc(void* heap, uint32_t flags, size_t bytes);
__declspec(dllimport) int __stdcall HeapFree(void* heap, uint32_t flags, void* block);

// The compiler may emit calls to these for copies and zeroing.
void* __cdecl memset(void* destination, int value, size_t count);
void* __cdecl memcpy(void* destination, const void* source, size_t count);
}

// The volatile pointer keeps the compiler from recognising the loop as a fill and replacing it
// with a call to memset, which here would be a call to itself without end.
extern "C" void* __cdecl memset(void* destination, int value, size_t count) {
    volatile unsigned char* d = static_cast<unsigned char*>(destination);
    while (count-- != 0) *d++ = static_cast<unsigned char>(value);
    return destination;
}

// Copies forward byte by byte through a volatile destination, for the same reason as in memset.
// The blocks must not overlap with the destination above the source, since later source bytes
// would then be overwritten before they are read.
extern "C" void* __cdecl memcpy(void* destination, const void* source, size_t count) {
    volatile unsigned char* d = static_cast<unsigned char*>(destination);
    const unsigned char* s = static_cast<const unsigned char*>(source);
    while (count-- != 0) *d++ = *s++;
    return destination;
}

namespace {

// The Win32 constant is negative but the parameter is an unsigned 32-bit number, so -11 is passed
// as 0xFFFFFFF5.
constexpr uint32_t kStdOutputHandle = static_cast<uint32_t>(-11);
constexpr uint32_t kCpuCode = 0x210;

// -------------------------------------------------------------- output

char g_line[512];
uint32_t g_lineLength = 0;

void Flush() {
    // WriteFile needs a place for the count when no overlapped structure is passed, even though
    // the count is not used afterwards.
    uint32_t written = 0;
    WriteFile(GetStdHandle(kStdOutputHandle), g_line, g_lineLength, &written, nullptr);
    g_lineLength = 0;
}

void Put(char c) {
    // The room is checked before the store, so the index stays within 0 to 511 at the write and a
    // long line simply goes out in several pieces.
    if (g_lineLength == sizeof g_line) Flush();
    g_line[g_lineLength++] = c;
}

void Put(const char* text) {
    while (*text != 0) Put(*text++);
}

void PutDecimal(uint32_t value) {
    // Ten digits are enough for the largest value, 4294967295.
    char digits[10];
    int count = 0;
    // The digits come out lowest first and are then put in reverse: 207 is stored as 7, 0, 2. The
    // test stands at the end of the loop so that 0 still yields one digit.
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (count > 0) Put(digits[--count]);
}

// A text's characters, ASCII as they are, others as '?'.
void PutText(const wchar_t* chars, uint32_t length) {
    Put('"');
    for (uint32_t i = 0; i < length; ++i) {
        Put(chars[i] >= 0x20 && chars[i] < 0x7F ? static_cast<char>(chars[i]) : '?');
    }
    Put('"');
}

// ------------------------------------------------------------- checks

uint32_t g_passed = 0;
uint32_t g_failed = 0;

// One check: its line says pass or FAIL, with each failed condition after it.
class Check {
public:
    explicit Check(const char* name) : name_(name) {}
    Check(const Check&) = delete;
    Check& operator=(const Check&) = delete;

    // The verdict is known only when the scope ends, so the line is written here and each check
    // stands in a block of its own. Details wait in detail_ and follow the line. Anything sent
    // straight to Put while the check is alive lands before it.
    ~Check() {
        Put(failures_ == 0 ? "pass  " : "FAIL  ");
        Put(name_);
        Put("\r\n");
        for (uint32_t i = 0; i < detailLength_; ++i) Put(detail_[i]);
        Flush();
        // The conditional picks one of the two counters itself, not a copy, and the increment
        // applies to that one. A check counts once, however many of its conditions failed.
        ++(failures_ == 0 ? g_passed : g_failed);
    }

    // Hands the condition back so that a caller can branch on it, as Run does after loading the
    // module. A failure is noted but does not stop the check.
    bool True(const char* what, bool ok) {
        if (!ok) {
            Fail(what);
            Note("\r\n");
        }
        return ok;
    }

    // Compares 32-bit values. Signed values are cast by the callers, so -1 is compared and printed
    // as 0xFFFFFFFF, and on x64 a stack position is reduced to its low 32 bits, where a shift of a
    // few bytes still shows.
    bool Equal(const char* what, uint32_t got, uint32_t expected) {
        if (got == expected) return true;
        Fail(what);
        Note(": ");
        NoteHex(got);
        Note(", expected ");
        NoteHex(expected);
        Note("\r\n");
        return false;
    }

    // The text holds exactly these characters, zero-terminated, within its
    // capacity.
    bool Text(const char* what, const QLText& text, const wchar_t* expected) {
        uint32_t length = 0;
        while (expected[length] != 0) ++length;
        // The order of the conditions matters: Data[length] is read only after the pointer, the
        // length and the capacity have been found to cover it. Capacity does not count the
        // terminator, so a capacity equal to the length is enough.
        bool same = text.Data != nullptr && text.Length == length && text.Capacity >= length &&
                    text.Data[length] == 0;
        for (uint32_t i = 0; same && i < length; ++i) same = text.Data[i] == expected[i];
        if (same) return true;
        Fail(what);
        Note(": Length ");
        NoteHex(text.Length);
        Note(" Capacity ");
        NoteHex(text.Capacity);
        // The characters are shown only if the fields are consistent and the text is short,
        // because after a failed comparison Length may be a number with no block behind it. The
        // limit of 64 also keeps one bad text from filling detail_.
        if (text.Data != nullptr && text.Length <= text.Capacity && text.Length < 64) {
            Note(" ");
            for (uint32_t i = 0; i < text.Length; ++i) {
                const wchar_t c = text.Data[i];
                NoteChar(c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?');
            }
        } else if (text.Data == nullptr) {
            Note(" Data null");
        }
        Note("\r\n");
        return false;
    }

private:
    void Fail(const char* what) {
        // The count is separate from the notes, so a check still fails when detail_ has no room
        // left for the reason.
        ++failures_;
        Note("      ");
        Note(what);
    }
    void NoteChar(char c) {
        // Characters beyond the 768 of the buffer are dropped, which shortens the explanation and
        // leaves the verdict as it is.
        if (detailLength_ < sizeof detail_) detail_[detailLength_++] = c;
    }
    void Note(const char* text) {
        while (*text != 0) NoteChar(*text++);
    }
    void NoteHex(uint32_t value) {
        Note("0x");
        // Walks the eight groups of four bits from the highest down, so the width is fixed: 100 is
        // printed as 0x00000064.
        for (int shift = 28; shift >= 0; shift -= 4)
            NoteChar("0123456789ABCDEF"[(value >> shift) & 0xF]);
    }

    const char* name_;
    uint32_t failures_ = 0;
    // Left uninitialised on purpose of size alone: only the first detailLength_ characters are
    // ever read, and each of those has been written by NoteChar.
    char detail_[768];
    uint32_t detailLength_ = 0;
};

// ---------------------------------------------------------- allocator

// What the allocator was asked, and the blocks it has handed out and not
// yet taken back. The context of every call must be one of the counters.
struct AllocatorCounter {
    uint32_t allocations;     // blocks handed out
    uint32_t refusals;        // Allocate calls answered with null
    uint32_t releases;        // Release calls with a block
    uint32_t nullReleases;    // Release calls with null
    uint32_t foreignReleases; // Release of a block not handed out, or taken back already
    // Set before the decision to refuse, so it also describes a request that was answered with
    // null.
    uint32_t lastBytes;       // bytes of the last Allocate
    bool refuse;              // answer Allocate with null
    // The first liveCount entries are blocks still out, in no particular order. When 64 are out,
    // the next Allocate is refused, as there would be no place to record its block.
    void* live[64];
    uint32_t liveCount;
};

// Input and output texts have separate counters so that a check can demand no call at all on the
// text the module reads while allowing one on the text it writes.
AllocatorCounter g_inputCounter;  // the texts the module reads
AllocatorCounter g_outputCounter; // the texts the module writes
uint32_t g_unknownContexts = 0;   // calls with a context that is no counter

AllocatorCounter* CounterOf(void* context) {
    // The context is compared by address before it is used as a counter, so a wrong pointer from
    // the module is counted and not dereferenced.
    if (context == &g_inputCounter || context == &g_outputCounter) {
        return static_cast<AllocatorCounter*>(context);
    }
    ++g_unknownContexts;
    return nullptr;
}

void* QLTEXT_CALL CountingAllocate(void* context, uint32_t bytes) {
    AllocatorCounter* counter = CounterOf(context);
    // With an unknown context there is no counter to charge, so the request ends as null and is
    // visible only in g_unknownContexts, which Run checks at the end.
    if (counter == nullptr) return nullptr;
    counter->lastBytes = bytes;
    if (counter->refuse || counter->liveCount == sizeof counter->live / sizeof counter->live[0]) {
        ++counter->refusals;
        return nullptr;
    }
    // The flags of 0 leave the block's bytes as they are, without zeroing. A terminator the module
    // forgets to write is therefore not supplied by this allocator.
    void* block = HeapAlloc(GetProcessHeap(), 0, bytes);
    if (block == nullptr) {
        ++counter->refusals;
        return nullptr;
    }
    ++counter->allocations;
    counter->live[counter->liveCount++] = block;
    return block;
}

void QLTEXT_CALL CountingRelease(void* context, void* block) {
    AllocatorCounter* counter = CounterOf(context);
    if (counter == nullptr) return;
    if (block == nullptr) {
        ++counter->nullReleases;
        return;
    }
    for (uint32_t i = 0; i < counter->liveCount; ++i) {
        if (counter->live[i] == block) {
            // The last live entry moves into the freed place, which keeps the list dense: with A,
            // B, C out, releasing A leaves C, B. If the block is itself the last entry, it is
            // copied onto itself and the smaller count drops it.
            counter->live[i] = counter->live[--counter->liveCount];
            ++counter->releases;
            HeapFree(GetProcessHeap(), 0, block);
            return;
        }
    }
    // Not one of ours: counted, and left alone.
    ++counter->foreignReleases;
}

const QLTextAllocator g_inputAllocator = {&CountingAllocate, &CountingRelease, &g_inputCounter};
const QLTextAllocator g_outputAllocator = {&CountingAllocate, &CountingRelease, &g_outputCounter};

// The calls made on a counter since a snapshot.
struct Usage {
    uint32_t allocations;
    uint32_t refusals;
    uint32_t releases;
    uint32_t foreignReleases;
};

// Takes the counts when it is built and reports the difference on request, so the counters run
// through the whole program without a reset. It must be opened after the host has made its own
// texts, or their Allocate calls would be charged to the module.
class Window {
public:
    explicit Window(const AllocatorCounter& counter) : counter_(counter), start_(Now()) {}
    Usage Since() const {
        const Usage now = Now();
        // The differences are unsigned, so they stay right even if a counter wraps past its
        // largest value between the two readings.
        return Usage{now.allocations - start_.allocations, now.refusals - start_.refusals,
                     now.releases - start_.releases, now.foreignReleases - start_.foreignReleases};
    }

private:
    Usage Now() const {
        return Usage{counter_.allocations, counter_.refusals, counter_.releases,
                     counter_.foreignReleases};
    }
    // Must stay declared before start_: members are initialised in the order of their declaration,
    // and Now() reads the counter through this reference while start_ is being set.
    const AllocatorCounter& counter_;
    Usage start_;
};

// ---------------------------------------------------------------- texts

uint32_t LengthOf(const wchar_t* chars) {
    uint32_t length = 0;
    while (chars[length] != 0) ++length;
    return length;
}

// An empty text of this allocator, without a block.
QLText EmptyText(const QLTextAllocator* allocator) { return QLText{nullptr, 0, 0, allocator}; }

// A text of the host's own, in a block of exactly its characters and the
// terminator.
QLText HostText(const wchar_t* chars, const QLTextAllocator* allocator) {
    const uint32_t length = LengthOf(chars);
    QLText text = EmptyText(allocator);
    // The block goes through the same allocator the module will see, so it is in the live list and
    // the module may release it. D100 takes (4 + 1) * 2 = 10 bytes.
    void* block = allocator->Allocate(allocator->Context, (length + 1) * sizeof(wchar_t));
    // After a refusal the result is the empty text with its allocator, and the caller's check then
    // fails on the contents.
    if (block == nullptr) return text;
    text.Data = static_cast<wchar_t*>(block);
    // Runs up to and including length, which copies the terminator with the characters.
    for (uint32_t i = 0; i <= length; ++i) text.Data[i] = chars[i];
    text.Length = length;
    // Capacity is the number of characters without the terminator, so the block is one character
    // longer than it says. A longer result cannot fit and forces the module to ask for a new
    // block.
    text.Capacity = length;
    return text;
}

void ReleaseText(QLText& text) {
    // Goes by the text's present fields, so it gives back whichever block the text ends up with,
    // the host's or one the module put in its place. A text without a block only adds a null
    // release.
    text.Allocator->Release(text.Allocator->Context, text.Data);
    text = EmptyText(text.Allocator);
}

// Every field of a text and up to 32 of its characters, to tell that the
// module changed nothing of it.
struct TextPicture {
    wchar_t* data;
    uint32_t length;
    uint32_t capacity;
    const QLTextAllocator* allocator;
    // One place more than the 32 characters, for the terminator.
    wchar_t chars[33];
};

TextPicture PictureOf(const QLText& text) {
    TextPicture picture = {text.Data, text.Length, text.Capacity, text.Allocator, {}};
    // The bound i <= Length takes in the terminator, and the bound of 33 is the size of the array.
    // The picture must be taken before the call it is to judge.
    for (uint32_t i = 0; text.Data != nullptr && i <= text.Length && i < 33; ++i) {
        picture.chars[i] = text.Data[i];
    }
    return picture;
}

bool Unchanged(const TextPicture& picture, const QLText& text) {
    // The pointers are compared as well as the contents: a module that moved the same characters
    // to a new block has changed the text. Once Data and Length agree with the picture, the loop
    // below reads the same range PictureOf read.
    if (text.Data != picture.data || text.Length != picture.length ||
        text.Capacity != picture.capacity || text.Allocator != picture.allocator) {
        return false;
    }
    for (uint32_t i = 0; text.Data != nullptr && i <= text.Length && i < 33; ++i) {
        if (text.Data[i] != picture.chars[i]) return false;
    }
    return true;
}

// -------------------------------------------------------------- module

template <typename Function>
Function Resolve(void* module, const char* name, bool* complete) {
    void* address = GetProcAddress(module, name);
    // The flag is only ever cleared here, so after a series of calls it tells whether one of the
    // names was missing, whatever came after it.
    if (address == nullptr) *complete = false;
    return reinterpret_cast<Function>(address);
}

// The types come from the header's declarations through decltype, which does not evaluate its
// operand. The host therefore needs no import library for the module, and each pointer carries the
// calling convention of its declaration.
struct Exports {
    decltype(&CommunicationCPUKTR) communicationCpu;
    decltype(&DeleteCPU) deleteCpu;
    decltype(&DeviceConvert) deviceConvert;
    decltype(&RadixConvert) radixConvert;
    decltype(&DeviceCheckConvert) deviceCheckConvert;
    decltype(&DeviceCheckTableMake2) deviceCheckTableMake2;
    decltype(&DevicePointTableSizeGet) devicePointTableSizeGet;
    decltype(&DevicePointTableAddressGet) devicePointTableAddressGet;
    decltype(&DevicePointTableGet) devicePointTableGet;
    decltype(&DeviceSizeCheckConvert) deviceSizeCheckConvert;
};

bool ResolveExports(void* module, Exports* exports) {
    bool complete = true;
// One name gives both the pointer type and, through #name, the string to look up, so the two
// cannot drift apart. The lookup works only while the module exports the plain, undecorated names.
#define QLCPU_RESOLVE(member, name)                                                                \
    exports->member = Resolve<decltype(&name)>(module, #name, &complete)
    QLCPU_RESOLVE(communicationCpu, CommunicationCPUKTR);
    QLCPU_RESOLVE(deleteCpu, DeleteCPU);
    QLCPU_RESOLVE(deviceConvert, DeviceConvert);
    QLCPU_RESOLVE(radixConvert, RadixConvert);
    QLCPU_RESOLVE(deviceCheckConvert, DeviceCheckConvert);
    QLCPU_RESOLVE(deviceCheckTableMake2, DeviceCheckTableMake2);
    QLCPU_RESOLVE(devicePointTableSizeGet, DevicePointTableSizeGet);
    QLCPU_RESOLVE(devicePointTableAddressGet, DevicePointTableAddressGet);
    QLCPU_RESOLVE(devicePointTableGet, DevicePointTableGet);
    QLCPU_RESOLVE(deviceSizeCheckConvert, DeviceSizeCheckConvert);
#undef QLCPU_RESOLVE
    return complete;
}

// Entries of the table of virtual operations, called as MSVC calls a
// member function: on x86 thiscall, the object in ECX, the callee pops the
// rest; on x64 the object in RCX like any first argument.
typedef uint32_t(__thiscall* RadixConvertEntry)(QLCommunicationCPU* cpu, QLText text, int32_t radix,
                                                int32_t* value);
typedef uint32_t(__thiscall* SizeGetEntry)(QLCommunicationCPU* cpu);
typedef uint32_t(__thiscall* AddressGetEntry)(QLCommunicationCPU* cpu, void** address);
typedef void(__thiscall* PointTableGetEntry)(QLCommunicationCPU* cpu, void* destination);

// Positions in the table, counted in pointers from 0. Entry 8 lies at byte 32 on x86 and at byte
// 64 on x64.
constexpr unsigned kSlotRadixConvert = 2;
constexpr unsigned kSlotDevicePointTableSizeGet = 8;
constexpr unsigned kSlotDevicePointTableAddressGet = 9;
constexpr unsigned kSlotDevicePointTableGet = 10;

template <typename Entry>
Entry EntryOf(QLCommunicationCPU* cpu, unsigned slot) {
    // The first pointer-sized word of the object is the address of its table. Nothing checks the
    // entry's type, so the caller has to name the type that belongs to the slot.
    void* const* table = *reinterpret_cast<void* const* const*>(cpu);
    return reinterpret_cast<Entry>(table[slot]);
}

// The caller's stack position: the same before and after a batch of calls
// unless a callee popped more or fewer bytes than the caller pushed.
__declspec(noinline) uintptr_t StackPosition() {
    // Kept out of line so that it has a frame of its own, placed just below its caller's stack.
    // Two calls from the same function give the same address only if the stack stands equally deep
    // at both.
    return reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
}

// --------------------------------------------------------------- checks

// The device point table of a fresh object through the table of virtual
// operations and through the exports.
void CheckPointTable(const Exports& x, QLCommunicationCPU* cpu) {
    // Expects the table as it is in a new object, so it has to run before DeviceCheckTableMake2
    // and the parameter block replace that table.
    Check check("device point table of a fresh object: entries 8, 9, 10 and the exports");
    const uintptr_t before = StackPosition();
    const uint32_t size = EntryOf<SizeGetEntry>(cpu, kSlotDevicePointTableSizeGet)(cpu);
    void* fromEntry = nullptr;
    const uint32_t addressResult =
        EntryOf<AddressGetEntry>(cpu, kSlotDevicePointTableAddressGet)(cpu, &fromEntry);
    static uint8_t copy[kDevicePointTableDataSize + 8];
    // The static buffer starts out as zeros, and zeros are what the check looks for. The marker
    // makes sure that an entry which copies nothing does not pass.
    for (uint8_t& byte : copy) byte = 0xA5;
    EntryOf<PointTableGetEntry>(cpu, kSlotDevicePointTableGet)(cpu, copy);
    // Taken before the exports are called, so that a difference points to the three table calls.
    check.Equal("stack position after the table calls", StackPosition(), before);

    check.Equal("entry 8 size", size, kDevicePointTableInitialSize);
    check.Equal("entry 9 result", addressResult, QL_OK);
    check.True("entry 9 address is not null", fromEntry != nullptr);
    bool zeros = true;
    for (uint32_t i = 0; i < kDevicePointTableInitialSize; ++i) zeros = zeros && copy[i] == 0;
    check.True("entry 10 copies 232 zero bytes", zeros);
    // The first byte behind the table must still hold the marker, which shows a copy that ran one
    // byte too far.
    check.Equal("entry 10 leaves the byte after the table", copy[kDevicePointTableInitialSize],
                0xA5);

    check.Equal("DevicePointTableSizeGet", x.devicePointTableSizeGet(cpu),
                kDevicePointTableInitialSize);
    void* fromExport = nullptr;
    check.Equal("DevicePointTableAddressGet result", x.devicePointTableAddressGet(cpu, &fromExport),
                QL_OK);
    check.True("the export's address is entry 9's", fromExport == fromEntry);
    // Marked again, or the bytes left by entry 10 would be found and taken for the export's copy.
    for (uint8_t& byte : copy) byte = 0xA5;
    x.devicePointTableGet(cpu, copy);
    bool same = true;
    // A null address skips the comparison, which would otherwise read through it. That case has
    // already failed at entry 9 above.
    for (uint32_t i = 0; i < kDevicePointTableInitialSize && fromEntry != nullptr; ++i) {
        same = same && copy[i] == static_cast<const uint8_t*>(fromEntry)[i];
    }
    check.True("DevicePointTableGet copies the table at that address", same);
    check.Equal("DevicePointTableGet leaves the byte after the table",
                copy[kDevicePointTableInitialSize], 0xA5);
}

uint32_t Convert(const Exports& x, QLCommunicationCPU* cpu, uint32_t type, QLText* text,
                 EdevCode* record, int32_t* points, uint32_t* unit, uint32_t* address) {
    // Parameters is an array of pointers whose position decides the meaning: 1 is the text, 2 the
    // record, 3 the points, 4 the unit, 5 the address. The array and the request live on this
    // stack frame, so they are valid for the length of the call only.
    void* const parameters[] = {nullptr, text, record, points, unit, address};
    ConvertRequest request = {type, parameters};
    return x.deviceConvert(cpu, &request);
}

// Text to record (type 0), then the record back to text (type 3) into an
// empty text, into a text with room, and into a host block too small.
void CheckDeviceConvert(const Exports& x, QLCommunicationCPU* cpu) {
    EdevCode record;
    // A marker in each byte tells a field the module set to 0 from one it did not write. The
    // record filled by the first block is the input of the ones after it, so their order matters.
    memset(&record, 0xEE, sizeof record);
    {
        Check check("DeviceConvert type 0: D100 to its record; the text untouched");
        QLText text = HostText(L"D100", &g_inputAllocator);
        const TextPicture picture = PictureOf(text);
        int32_t points = -1;
        uint32_t unit = 0xEEEEEEEE;
        uint32_t address = 0xEEEEEEEE;
        // Opened after HostText, whose own Allocate would otherwise be counted against the module.
        const Window inputs(g_inputCounter);
        check.Equal(
            "result",
            Convert(x, cpu, kConvertTextToEdevcode, &text, &record, &points, &unit, &address),
            QL_OK);
        check.Equal("DeviceCode", record.DeviceCode, 0x20);
        check.Equal("ExtensionCode", record.ExtensionCode, 0);
        check.Equal("DeviceNumber", record.DeviceNumber, 100);
        check.Equal("ExtensionNumber", record.ExtensionNumber, 0);
        check.Equal("unit", unit, 2);
        check.Equal("address", address, 100);
        check.Equal("points", static_cast<uint32_t>(points), static_cast<uint32_t>(-1));
        check.True("the input text is unchanged in every field", Unchanged(picture, text));
        const Usage used = inputs.Since();
        // Refusals are added in, because a request that was turned down is still a call on a text
        // the module should only read.
        check.Equal("Allocate calls on the input text", used.allocations + used.refusals, 0);
        check.Equal("Release calls on the input text", used.releases + used.foreignReleases, 0);
        ReleaseText(text);
    }
    QLText back = EmptyText(&g_outputAllocator);
    {
        Check check("DeviceConvert type 3: the record to text, into an empty text: one Allocate");
        const Window outputs(g_outputCounter);
        check.Equal(
            "result",
            Convert(x, cpu, kConvertEdevcodeToText, &back, &record, nullptr, nullptr, nullptr),
            QL_OK);
        check.Text("text", back, L"D100");
        const Usage used = outputs.Since();
        check.Equal("Allocate calls", used.allocations, 1);
        check.Equal("releases of a block", used.releases + used.foreignReleases, 0);
        // D100 and its terminator are 5 characters of 2 bytes, so at least 10 bytes. A larger
        // request is accepted too.
        check.True("block asked for the characters and the terminator",
                   g_outputCounter.lastBytes >= 5 * sizeof(wchar_t));
        // The module may ask for more than it needs, but the capacity it reports must leave room
        // for the terminator: a block of 10 bytes allows a Capacity of 4 at most.
        check.True("Capacity within the block",
                   (back.Capacity + 1) * sizeof(wchar_t) <= g_outputCounter.lastBytes);
        check.True("allocator kept", back.Allocator == &g_outputAllocator);
    }
    {
        Check check("DeviceConvert type 3 again, into the text that has room: no allocator call");
        // The text still holds the block from the check before it, with room for four characters,
        // so the same result must fit in place.
        wchar_t* const data = back.Data;
        const Window outputs(g_outputCounter);
        check.Equal(
            "result",
            Convert(x, cpu, kConvertEdevcodeToText, &back, &record, nullptr, nullptr, nullptr),
            QL_OK);
        check.Text("text", back, L"D100");
        check.True("same block", back.Data == data);
        const Usage used = outputs.Since();
        check.Equal("Allocate calls", used.allocations + used.refusals, 0);
        check.Equal("releases of a block", used.releases + used.foreignReleases, 0);
    }
    ReleaseText(back);
    {
        Check check(
            "DeviceConvert type 3 into a host block too small: grown, the old block released");
        // The block for X is 4 bytes with a Capacity of 1, while D100 needs 10 bytes, so writing
        // in place is not possible.
        QLText small = HostText(L"X", &g_outputAllocator);
        void* const old = small.Data;
        const Window outputs(g_outputCounter);
        check.Equal(
            "result",
            Convert(x, cpu, kConvertEdevcodeToText, &small, &record, nullptr, nullptr, nullptr),
            QL_OK);
        check.Text("text", small, L"D100");
        const Usage used = outputs.Since();
        check.Equal("Allocate calls", used.allocations, 1);
        // Only blocks found in the live list count as releases, so a 1 here means the module gave
        // back a block of this allocator and not some pointer of its own.
        check.Equal("releases of the host's block", used.releases, 1);
        check.Equal("releases of blocks never handed out", used.foreignReleases, 0);
        // Looks for the old address among the blocks still out. Addresses identify blocks only
        // while both exist: after a free the heap may hand the same address out again.
        bool oldStillLive = false;
        for (uint32_t i = 0; i < g_outputCounter.liveCount; ++i) {
            oldStillLive = oldStillLive || g_outputCounter.live[i] == old;
        }
        check.True("the released block is the old one", !oldStillLive && small.Data != old);
        ReleaseText(small);
    }
}

// DeviceCheckConvert: the name grows from an empty text, then a reused
// request with room gets its name without any allocator call.
void CheckCheckConvert(const Exports& x, QLCommunicationCPU* cpu) {
    CheckConvertRequest request;
    // The input fields are set below. The rest keep the marker, so Radix, DeviceUnit and
    // DeviceAddress can only match if the module writes them.
    memset(&request, 0xEE, sizeof request);
    request.DeviceText = HostText(L"D100", &g_inputAllocator);
    request.Points = -1;
    request.Detail = 0;
    request.NormalizedName = EmptyText(&g_outputAllocator);
    {
        Check check("DeviceCheckConvert D100: name D from an empty text with one Allocate");
        const TextPicture picture = PictureOf(request.DeviceText);
        const Window inputs(g_inputCounter);
        const Window outputs(g_outputCounter);
        check.Equal("result", x.deviceCheckConvert(cpu, &request), QL_OK);
        check.Text("NormalizedName", request.NormalizedName, L"D");
        check.Equal("Radix", request.Radix, 10);
        check.Equal("DeviceUnit", request.DeviceUnit, 2);
        check.Equal("DeviceAddress", request.DeviceAddress, 100);
        check.Equal("Points", static_cast<uint32_t>(request.Points), static_cast<uint32_t>(-1));
        check.Equal("Detail", request.Detail, 0);
        check.True("DeviceText is unchanged in every field",
                   Unchanged(picture, request.DeviceText));
        const Usage in = inputs.Since();
        check.Equal("allocator calls on DeviceText",
                    in.allocations + in.refusals + in.releases + in.foreignReleases, 0);
        const Usage out = outputs.Since();
        check.Equal("Allocate calls for the name", out.allocations, 1);
        check.Equal("releases of a block", out.releases + out.foreignReleases, 0);
    }
    {
        Check check("DeviceCheckConvert reused for W1F: the name in place, no allocator call");
        // The old device text goes back before the windows open, and only it is replaced.
        // NormalizedName keeps its block from the first call, since reusing that is the point of
        // this check.
        ReleaseText(request.DeviceText);
        request.DeviceText = HostText(L"W1F", &g_inputAllocator);
        const TextPicture picture = PictureOf(request.DeviceText);
        // W needs one character and the block already held D, so there is room and the pointer has
        // to stay the same.
        wchar_t* const name = request.NormalizedName.Data;
        const Window inputs(g_inputCounter);
        const Window outputs(g_outputCounter);
        check.Equal("result", x.deviceCheckConvert(cpu, &request), QL_OK);
        check.Text("NormalizedName", request.NormalizedName, L"W");
        check.True("same block", request.NormalizedName.Data == name);
        check.Equal("Radix", request.Radix, 16);
        check.Equal("DeviceUnit", request.DeviceUnit, 2);
        // The digits after W are read in radix 16: 1F is 1 * 16 + 15 = 31.
        check.Equal("DeviceAddress", request.DeviceAddress, 31);
        check.True("DeviceText is unchanged in every field",
                   Unchanged(picture, request.DeviceText));
        const Usage in = inputs.Since();
        check.Equal("allocator calls on DeviceText",
                    in.allocations + in.refusals + in.releases + in.foreignReleases, 0);
        const Usage out = outputs.Since();
        check.Equal("allocator calls for the name",
                    out.allocations + out.refusals + out.releases + out.foreignReleases, 0);
    }
    // Both texts have to go back here, as the last check in Run expects no block still out.
    ReleaseText(request.DeviceText);
    ReleaseText(request.NormalizedName);
}

// An allocator that refuses: the output text keeps Data, Length and
// Capacity, and the operation answers ERR_DEVICE_NAME.
void CheckRefusingAllocator(const Exports& x, QLCommunicationCPU* cpu) {
    {
        Check check("DeviceConvert type 3 with a refusing allocator: ERR_DEVICE_NAME, text kept");
        QLText text = EmptyText(&g_outputAllocator);
        EdevCode record = {};
        // The same code and number that D100 gave in the type 0 check, written by hand so that
        // this check does not depend on that one.
        record.DeviceCode = 0x20;
        record.DeviceNumber = 100;
        // The switch is shared by every text of the output allocator, so it is on for the one call
        // under test and turned off directly after it. HostText would come back empty while it is
        // set.
        g_outputCounter.refuse = true;
        const Window outputs(g_outputCounter);
        check.Equal(
            "result",
            Convert(x, cpu, kConvertEdevcodeToText, &text, &record, nullptr, nullptr, nullptr),
            ERR_DEVICE_NAME);
        g_outputCounter.refuse = false;
        check.True("Data still null", text.Data == nullptr);
        check.Equal("Length", text.Length, 0);
        check.Equal("Capacity", text.Capacity, 0);
        const Usage used = outputs.Since();
        // Without this the check could pass for a module that failed before it ever needed memory.
        // More than one attempt is accepted.
        check.True("the allocator was asked", used.refusals >= 1);
        check.Equal("releases of a block", used.releases + used.foreignReleases, 0);
    }
    {
        Check check(
            "DeviceCheckConvert U3\\G10 with a refusing allocator: ERR_DEVICE_NAME, name kept");
        CheckConvertRequest request;
        memset(&request, 0, sizeof request);
        request.DeviceText = HostText(L"U3\\G10", &g_inputAllocator);
        request.Points = -1;
        // A name of the host's in a block too small for U3\G.
        request.NormalizedName = HostText(L"GV", &g_outputAllocator);
        // The request was zeroed, so this field gets a marker of its own to show that a failed
        // call leaves it alone.
        request.Radix = 0xEEEEEEEE;
        const TextPicture name = PictureOf(request.NormalizedName);
        g_outputCounter.refuse = true;
        const Window outputs(g_outputCounter);
        check.Equal("result", x.deviceCheckConvert(cpu, &request), ERR_DEVICE_NAME);
        g_outputCounter.refuse = false;
        check.True("NormalizedName keeps Data, Length, Capacity and characters",
                   Unchanged(name, request.NormalizedName));
        check.Equal("Radix not written", request.Radix, 0xEEEEEEEE);
        const Usage used = outputs.Since();
        check.True("the allocator was asked", used.refusals >= 1);
        check.Equal("releases of a block", used.releases + used.foreignReleases, 0);
        ReleaseText(request.DeviceText);
        ReleaseText(request.NormalizedName);
    }
}

void CheckSizeCheckConvert(const Exports& x, QLCommunicationCPU* cpu) {
    Check check("DeviceSizeCheckConvert U3E0\\G10000: its DevCode; the text untouched");
    QLText text = HostText(L"U3E0\\G10000", &g_inputAllocator);
    const TextPicture picture = PictureOf(text);
    DevCode out;
    // Marks the whole 10-byte record first, so that each of the four fields read below has to come
    // from the module.
    memset(&out, 0xEE, sizeof out);
    const Window inputs(g_inputCounter);
    check.Equal("result", x.deviceSizeCheckConvert(cpu, &text, &out), QL_OK);
    check.Equal("DeviceCode", out.DeviceCode, 0x23);
    check.Equal("ExtensionCode", out.ExtensionCode, 0xD0);
    check.Equal("DeviceNumber", out.DeviceNumber, 10000);
    // The two numbers of the text use different radixes: 3E0 after U is read as hexadecimal, 10000
    // after G as decimal.
    check.Equal("ExtensionNumber", out.ExtensionNumber, 0x3E0);
    check.True("the text is unchanged in every field", Unchanged(picture, text));
    const Usage used = inputs.Since();
    check.Equal("allocator calls on the text",
                used.allocations + used.refusals + used.releases + used.foreignReleases, 0);
    ReleaseText(text);
}

// RadixConvert takes its text by value, through the export (cdecl) and
// through entry 2 (as a member function); the host's text stays as it was.
void CheckRadixConvert(const Exports& x, QLCommunicationCPU* cpu) {
    // One text serves both calls below, so the first must leave it intact for the second to get
    // the same result.
    QLText text = HostText(L"A12", &g_inputAllocator);
    const TextPicture picture = PictureOf(text);
    {
        Check check("RadixConvert A12 radix 16 by value: 2578; the caller's text untouched");
        int32_t value = -1;
        const Window inputs(g_inputCounter);
        // Passing by value copies the fields but not the characters: the copy's Data points to the
        // caller's block. If the module released its copy, the caller would be left with a freed
        // block, which is why releases must stay at 0.
        check.Equal("result", x.radixConvert(cpu, text, 16, &value), QL_OK);
        // In radix 16, A12 is 10 * 256 + 1 * 16 + 2 = 2578.
        check.Equal("value", static_cast<uint32_t>(value), 2578);
        check.True("the text is unchanged in every field", Unchanged(picture, text));
        const Usage used = inputs.Since();
        check.Equal("releases of the caller's block", used.releases + used.foreignReleases, 0);
        check.Equal("Allocate calls", used.allocations + used.refusals, 0);
        value = -1;
        // A is not a decimal digit, so the same text must be rejected. The value is reset before
        // the call to show that a rejected text writes no result.
        check.Equal("radix 10 result", x.radixConvert(cpu, text, 10, &value), ERR_DEVICE_NAME);
        check.Equal("radix 10 leaves the value", static_cast<uint32_t>(value),
                    static_cast<uint32_t>(-1));
    }
    {
        Check check("entry 2 RadixConvert A12 radix 16, member call, the text by value: 2578");
        int32_t value = -1;
        const Window inputs(g_inputCounter);
        const uintptr_t before = StackPosition();
        const uint32_t result =
            EntryOf<RadixConvertEntry>(cpu, kSlotRadixConvert)(cpu, text, 16, &value);
        // On x86 the callee has to pop the 16-byte text, the radix and the pointer, 24 bytes in
        // all. An entry that took the text by pointer, or left the popping to the caller, would
        // shift the stack.
        check.Equal("stack position after the call", StackPosition(), before);
        check.Equal("result", result, QL_OK);
        check.Equal("value", static_cast<uint32_t>(value), 2578);
        check.True("the text is unchanged in every field", Unchanged(picture, text));
        const Usage used = inputs.Since();
        check.Equal("allocator calls on the text",
                    used.allocations + used.refusals + used.releases + used.foreignReleases, 0);
    }
    ReleaseText(text);
}

// ParameterBlockSet through the header's own helper (entry 20): the block
// becomes the device point table, read back through entries 8 and 10.
void CheckParameterBlockSet(QLCommunicationCPU* cpu) {
    // Replaces the table that DeviceCheckTableMake2 left in the object, so a check that relies on
    // that table has to run earlier.
    Check check("QLCallParameterBlockSet (entry 20): the block read back through entries 8, 10");
    // One entry: its length of 5 words, code 0x0307, two words of data.
    const uint8_t block[10] = {0x05, 0x00, 0x00, 0x00, 0x07, 0x03, 0x11, 0x11, 0x22, 0x22};
    // One byte more than the block, which is where a copy that runs too far shows up.
    uint8_t copy[sizeof block + 1];
    for (uint8_t& byte : copy) byte = 0xA5;
    const uintptr_t before = StackPosition();
    // The length is given in bytes: 10 for an entry of 5 words, made of two words of length, one
    // of code and two of data, lowest byte first. The last two arguments are markers that no check
    // reads back.
    QLCallParameterBlockSet(cpu, block, static_cast<int32_t>(sizeof block), 0xDEAD, 0xBEEF);
    const uint32_t size = EntryOf<SizeGetEntry>(cpu, kSlotDevicePointTableSizeGet)(cpu);
    EntryOf<PointTableGetEntry>(cpu, kSlotDevicePointTableGet)(cpu, copy);
    check.Equal("stack position after the table calls", StackPosition(), before);
    check.Equal("size", size, sizeof block);
    bool same = true;
    for (uint32_t i = 0; i < sizeof block; ++i) same = same && copy[i] == block[i];
    check.True("the table holds the block", same);
    check.Equal("the byte after the table", copy[sizeof block], 0xA5);
}

// The command line's first argument, without quotes; null when there is
// none.
const wchar_t* ModuleArgument(wchar_t* line) {
    // The first item is the program's own name. In quotes it may hold blanks, so it ends at the
    // closing quote and not at the first blank.
    if (*line == L'"') {
        ++line;
        while (*line != 0 && *line != L'"') ++line;
        if (*line == L'"') ++line;
    } else {
        while (*line != 0 && *line != L' ' && *line != L'\t') ++line;
    }
    while (*line == L' ' || *line == L'\t') ++line;
    // Nothing but blanks after the program's name counts as no argument, and Run then uses its
    // default name.
    if (*line == 0) return nullptr;
    if (*line == L'"') {
        // The argument is cut out in place: the result points into the command line, and a zero is
        // written over the closing quote. From host.exe "my lib.dll" x the result is my lib.dll.
        // The line can therefore be parsed only once.
        wchar_t* const start = ++line;
        while (*line != 0 && *line != L'"') ++line;
        *line = 0;
        return start;
    }
    wchar_t* const start = line;
    while (*line != 0 && *line != L' ' && *line != L'\t') ++line;
    *line = 0;
    return start;
}

// Returns 1 only if there is no object to test. Failed checks do not change the result: they are
// counted in g_failed, and HostMain combines the two.
uint32_t Run() {
    const wchar_t* path = ModuleArgument(GetCommandLineW());
    if (path == nullptr) path = L"QLCPU_PLC_KTR.dll";

    void* module = nullptr;
    // All pointers start as null, so a module that did not load and an export that was not found
    // look the same to the test further down.
    Exports x = {};
    {
        Check check("LoadLibraryW and GetProcAddress of the exports");
        module = LoadLibraryW(path);
        if (!check.True("LoadLibraryW", module != nullptr)) {
            // Goes straight to the output buffer, so the module's path and the error code appear
            // before the FAIL line of this check, which is written when the block ends.
            Put("      module ");
            PutText(path, LengthOf(path));
            Put(", error ");
            PutDecimal(GetLastError());
            Put("\r\n");
        } else {
            check.True("every export found", ResolveExports(module, &x));
        }
    }
    // Without these two no object can be built or given back, so the remaining checks are left
    // out. The check above has already reported the reason.
    if (x.communicationCpu == nullptr || x.deleteCpu == nullptr) return 1;

    QLCommunicationCPU* cpu = nullptr;
    {
        Check check("CommunicationCPUKTR builds an object");
        cpu = x.communicationCpu();
        check.True("object", cpu != nullptr);
    }
    // The failure has been counted by the check before it. The module stays loaded here, and the
    // end of the process takes care of it.
    if (cpu == nullptr) return 1;

    // Runs first, while the object is still fresh: the call to DeviceCheckTableMake2 below changes
    // the table whose initial state is examined here.
    CheckPointTable(x, cpu);
    {
        Check check(
            "DeviceCheckTableMake2, CPU code 0x210, empty parameter list: the end mark alone");
        const uint32_t emptyList = 0; // a word count of 0, no words
        // The list starts with its word count, and a count of 0 means nothing after it is to be
        // read, so a single variable is enough. What is left of the table is 4 bytes, all 0xFF.
        x.deviceCheckTableMake2(cpu, &emptyList, kCpuCode);
        check.Equal("entry 8 size", EntryOf<SizeGetEntry>(cpu, kSlotDevicePointTableSizeGet)(cpu),
                    4);
        check.Equal("DevicePointTableSizeGet", x.devicePointTableSizeGet(cpu), 4);
        // Twice the size of the expected table, so the byte after it can be examined and still
        // lies within the array.
        uint8_t table[8] = {0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5, 0xA5};
        EntryOf<PointTableGetEntry>(cpu, kSlotDevicePointTableGet)(cpu, table);
        check.Equal(
            "entry 10 end mark",
            static_cast<uint32_t>(table[0] | table[1] << 8 | table[2] << 16 | table[3] << 24),
            0xFFFFFFFF);
        check.Equal("entry 10 leaves the byte after the table", table[4], 0xA5);
    }
    CheckDeviceConvert(x, cpu);
    CheckCheckConvert(x, cpu);
    CheckRefusingAllocator(x, cpu);
    CheckSizeCheckConvert(x, cpu);
    CheckRadixConvert(x, cpu);
    CheckParameterBlockSet(cpu);

    {
        Check check("DeleteCPU and FreeLibrary");
        // The object goes first, because the code that destroys it is in the module. After
        // FreeLibrary the pointers in x and the object's table lead nowhere and must not be used.
        x.deleteCpu(cpu);
        check.True("FreeLibrary", FreeLibrary(module) != 0);
    }
    {
        // Stands after the module has been unloaded, so that releases made while the object is
        // deleted or the library detached are still counted. It covers the whole run, where the
        // windows cover single calls.
        Check check("allocators: every block back, none released that was not handed out");
        check.Equal("input blocks still out", g_inputCounter.liveCount, 0);
        check.Equal("output blocks still out", g_outputCounter.liveCount, 0);
        check.Equal("foreign releases",
                    g_inputCounter.foreignReleases + g_outputCounter.foreignReleases, 0);
        check.Equal("calls with another context", g_unknownContexts, 0);
    }
    return 0;
}

} // namespace

// There is no runtime to run constructors before this point, so the globals above must be zero or
// constant at compile time. Nor is there a caller to return to that would end the process
// properly, so the way out is ExitProcess.
extern "C" __declspec(noreturn) void __cdecl HostMain(void) {
    const uint32_t setup = Run();
    PutDecimal(g_passed);
    Put(" passed, ");
    PutDecimal(g_failed);
    Put(" failed\r\n");
    // The totals are not part of a Check, whose destructor would have flushed them.
    Flush();
    // The counts alone would not do: setup also covers a run that stopped early, so that skipped
    // checks cannot end in status 0.
    ExitProcess(setup == 0 && g_failed == 0 ? 0 : 1);
}
