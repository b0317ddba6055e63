#include "convert/TextObject.h"

#include <cstdint>
#include <new>

namespace ql::text {

namespace {

void* QLTEXT_CALL ModuleAllocate(void*, uint32_t bytes) {
    return ::operator new(bytes, std::nothrow);
}

void QLTEXT_CALL ModuleRelease(void*, void* block) { ::operator delete(block); }

constexpr QLTextAllocator kModuleAllocator{&ModuleAllocate, &ModuleRelease, nullptr};

constexpr wchar_t kEmpty[1] = {L'\0'};

} // namespace

const QLTextAllocator* ModuleAllocator() { return &kModuleAllocator; }

std::wstring_view View(const QLText& text) {
    return text.Data != nullptr ? std::wstring_view(text.Data, text.Length) : std::wstring_view();
}

const wchar_t* TerminatedChars(const QLText& text) {
    return text.Data != nullptr ? text.Data : kEmpty;
}

bool Assign(QLText& text, std::wstring_view chars) {
    if (chars.empty() && text.Data == nullptr) {
        // A text without a block is already empty: nothing to allocate.
        text.Length = 0;
        return true;
    }
    return QLTextAssign(&text, chars.data(), chars.size());
}

OwnedText::OwnedText() : text_{nullptr, 0, 0, &kModuleAllocator} {}

OwnedText::~OwnedText() { kModuleAllocator.Release(nullptr, text_.Data); }

} // namespace ql::text
