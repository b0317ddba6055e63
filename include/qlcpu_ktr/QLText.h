// The text object that hosts and the module exchange.
//
// Needs C++11, and nothing beyond <stddef.h> and <stdint.h>: a host without
// a C++ standard library can use it.
//
// A QLText is a plain struct of fixed layout, the same under every Windows
// compiler (MSVC, clang, g++) and on Linux, so that host and module share no
// C++ standard library. It owns its characters through the allocator it
// names:
// - Data holds Length characters and a terminating 0, in a block of
//   Capacity + 1 characters. Data may be null only when Capacity is 0 (an
//   empty text); Data with Capacity 0 points to a lone terminator.
// - Characters are UTF-16 units on Windows (wchar_t is 2 bytes for every
//   Windows compiler) and UTF-32 on Linux.
// - Whoever changes a text grows it through the text's own Allocator
//   (allocate, copy, release the old block), never through its own heap.
//   The module assigns to a host's texts this way and never releases a
//   host's text as a whole; an empty result keeps the block.
// - When a text's allocator fails while the module assigns to it, the text
//   is left exactly as it was (same Data, Length and Capacity) and the
//   operation answers ERR_DEVICE_NAME, as it does when the module's own
//   memory runs out.
// - Input texts are never changed in any field. The module's own copies use
//   its own heap.
#ifndef QLCPU_KTR_QLTEXT_H
#define QLCPU_KTR_QLTEXT_H

#include <stddef.h>
#include <stdint.h>

// Calling convention of the allocator's functions: cdecl on Windows, the
// platform's only one elsewhere. x64 Windows has one calling convention for
// every function, which __cdecl and __thiscall markings compile to (asserted
// in QLCPU_PLC_KTR.h).
#if defined(_WIN32)
#define QLTEXT_CALL __cdecl
#else
#define QLTEXT_CALL
#endif

extern "C" {

// Outlives every text that names it.
struct QLTextAllocator {
    // A block of at least `bytes` bytes, or null on failure.
    void*(QLTEXT_CALL* Allocate)(void* context, uint32_t bytes);
    // Releases a block of Allocate; block may be null.
    void(QLTEXT_CALL* Release)(void* context, void* block);
    void* Context;
};

struct QLText {
    wchar_t* Data;                    // Length characters and a terminating 0
    uint32_t Length;                  // characters, without the terminator
    uint32_t Capacity;                // characters Data has room for, without the terminator
    const QLTextAllocator* Allocator; // owns Data; never null
};

} // extern "C"

static_assert(sizeof(QLTextAllocator) == 3 * sizeof(void*), "QLTextAllocator layout");
static_assert(offsetof(QLTextAllocator, Allocate) == 0, "QLTextAllocator layout");
static_assert(offsetof(QLTextAllocator, Release) == sizeof(void*), "QLTextAllocator layout");
static_assert(offsetof(QLTextAllocator, Context) == 2 * sizeof(void*), "QLTextAllocator layout");

static_assert(offsetof(QLText, Data) == 0, "QLText layout");
static_assert(offsetof(QLText, Length) == sizeof(void*), "QLText layout");
static_assert(offsetof(QLText, Capacity) == sizeof(void*) + 4, "QLText layout");
static_assert(offsetof(QLText, Allocator) == sizeof(void*) + 8, "QLText layout");
static_assert(sizeof(QLText) == (sizeof(void*) == 4 ? 16 : 24),
              "QLText is 16 bytes on 32-bit, 24 on 64-bit");
// No constructor, destructor or copy of its own: passed by value on the
// stack, it is laid out and copied alike under the MSVC and the GCC ABI.
static_assert(__is_trivially_copyable(QLText), "QLText is trivially copyable");
static_assert(__is_trivially_copyable(QLTextAllocator), "QLTextAllocator is trivially copyable");

// The most characters a text holds: its block of (characters + 1) wide
// characters is counted in the allocator's 32-bit byte count.
constexpr size_t kQLTextLongest = UINT32_MAX / sizeof(wchar_t) - 1;

// Gives the text the `length` characters at `chars`, growing it through
// its own allocator when its capacity is too small: a block of
// (length + 1) wide characters is allocated, the characters copied, and only
// then the old block released, so `chars` may lie inside the text itself.
// Returns false, the text left exactly as it was, when the allocator fails
// or the block size does not fit in 32 bits. Needs no C library.
inline bool QLTextAssign(QLText* text, const wchar_t* chars, size_t length) {
    if (length > kQLTextLongest) {
        return false;
    }
    wchar_t* data = text->Data;
    if (data == nullptr || length > text->Capacity) {
        const uint32_t bytes = static_cast<uint32_t>((length + 1) * sizeof(wchar_t));
        data = static_cast<wchar_t*>(text->Allocator->Allocate(text->Allocator->Context, bytes));
        if (data == nullptr) {
            return false;
        }
    }
    // In place the characters move towards the start of the block, if at
    // all: a forward copy is safe.
    for (size_t i = 0; i != length; ++i) {
        data[i] = chars[i];
    }
    data[length] = L'\0';
    if (data != text->Data) {
        text->Allocator->Release(text->Allocator->Context, text->Data);
        text->Data = data;
        text->Capacity = static_cast<uint32_t>(length);
    }
    text->Length = static_cast<uint32_t>(length);
    return true;
}

#endif
