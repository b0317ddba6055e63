// The module's side of the text object: reading a text as characters,
// assigning to one through its own allocator, and texts of the module's
// own heap for its working copies.
#ifndef QLCPU_CONVERT_TEXTOBJECT_H
#define QLCPU_CONVERT_TEXTOBJECT_H

#include <cstddef>
#include <string_view>

#include "qlcpu_ktr/QLText.h"

namespace ql::text {

// The module's heap, for the texts it owns. Never given to a host's text.
const QLTextAllocator* ModuleAllocator();

// The text's Length characters; empty for a null Data.
std::wstring_view View(const QLText& text);

// The text read as zero-terminated: its characters up to the first zero
// among them. Never null.
const wchar_t* TerminatedChars(const QLText& text);

// Gives the text these characters, growing it through its own allocator
// when its capacity is too small (allocate, copy, release the old block).
// False when that allocator fails or the length does not fit in the text
// object; the text is then left exactly as it was. `chars` may lie inside
// the text itself. An empty result keeps the block, and a text without a
// block stays without one.
bool Assign(QLText& text, std::wstring_view chars);

// A text of the module's heap that releases its block when it goes.
class OwnedText {
public:
    OwnedText();
    ~OwnedText();
    OwnedText(const OwnedText&) = delete;
    OwnedText& operator=(const OwnedText&) = delete;

    QLText* get() { return &text_; }
    const QLText* get() const { return &text_; }
    std::wstring_view view() const { return View(text_); }
    std::size_t size() const { return text_.Length; }
    bool assign(std::wstring_view chars) { return Assign(text_, chars); }

private:
    QLText text_;
};

} // namespace ql::text

#endif
