/*
 * Gives a text object the characters of several pieces in one go, and supplies the heap allocator
 * for the module's own texts. The inline overloads in the header come here when the block is
 * missing or too small. Growth goes through the allocator the text carries, so a host's block is
 * replaced by the host's own functions.
 */
#include "convert/TextObject.h"

#include <cstdint>
#include <new>
#include <string>

namespace ql::text {

namespace {

void* QLTEXT_CALL ModuleAllocate(void*, uint32_t bytes) {
    // Null instead of an exception, which AssignJoined turns into false.
    return ::operator new(bytes, std::nothrow);
}

void QLTEXT_CALL ModuleRelease(void*, void* block) { ::operator delete(block); }

constexpr QLTextAllocator kModuleAllocator{&ModuleAllocate, &ModuleRelease, nullptr};

} // namespace

const QLTextAllocator* ModuleAllocator() { return &kModuleAllocator; }

// The rules of QLTextAssign, for several pieces: a block of (length + 1)
// wide characters when the text grows, the old block released only after
// the characters are in place.
bool AssignJoined(QLText& text, const std::wstring_view* pieces, std::size_t count) {
    const std::wstring_view* const end = pieces + count;
    std::size_t length = 0;
    for (const std::wstring_view* piece = pieces; piece != end; ++piece) {
        length += piece->size();
    }
    if (length > kLongestText) {
        return false;
    }
    if (length == 0 && text.Data == nullptr) {
        text.Length = 0;
        return true;
    }
    wchar_t* data = text.Data;
    // With Capacity 4, "D" and "100" fit in place; a fifth character allocates room for 6 and sets
    // Capacity to 5, as the terminator is not counted.
    const bool grows = data == nullptr || length > text.Capacity;
    if (grows) {
        const uint32_t bytes = static_cast<uint32_t>((length + 1) * sizeof(wchar_t));
        data = static_cast<wchar_t*>(text.Allocator->Allocate(text.Allocator->Context, bytes));
        if (data == nullptr) {
            return false;
        }
    }
    wchar_t* out = data;
    for (const std::wstring_view* piece = pieces; piece != end; ++piece) {
        std::char_traits<wchar_t>::copy(out, piece->data(), piece->size());
        out += piece->size();
    }
    *out = L'\0';
    if (grows) {
        // Data is still null here if the text had no block, so Release must accept null.
        text.Allocator->Release(text.Allocator->Context, text.Data);
        text.Data = data;
        text.Capacity = static_cast<uint32_t>(length);
    }
    text.Length = static_cast<uint32_t>(length);
    return true;
}

OwnedText::OwnedText() : text_{nullptr, 0, 0, &kModuleAllocator} {}

OwnedText::~OwnedText() { kModuleAllocator.Release(nullptr, text_.Data); }

} // namespace ql::text
