// The module's side of the text object: reading a text as characters,
// assigning to one through its own allocator, and the module's own texts
// for its working copies (on its heap, in a buffer on the stack or inside
// the CPU object while the characters fit there).
#ifndef QLCPU_CONVERT_TEXTOBJECT_H
#define QLCPU_CONVERT_TEXTOBJECT_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <new>
#include <string>
#include <string_view>

#include "convert/LongTextBlock.h"
#include "qlcpu_ktr/QLText.h"

namespace ql::text {

// The module's heap, for the texts it owns. Never given to a host's text.
const QLTextAllocator* ModuleAllocator();

// The most characters a text object holds (QLText.h).
constexpr std::size_t kLongestText = kQLTextLongest;

// The text's Length characters; empty for a null Data.
inline std::wstring_view View(const QLText& text) {
    return text.Data != nullptr ? std::wstring_view(text.Data, text.Length) : std::wstring_view();
}

// The text read as zero-terminated: its characters up to the first zero
// among them. Never null.
inline const wchar_t* TerminatedChars(const QLText& text) {
    static constexpr wchar_t kEmpty[1] = {L'\0'};
    return text.Data != nullptr ? text.Data : kEmpty;
}

// A text object over characters that lie elsewhere, only to be read (as a
// const QLText), never assigned to: it owns no block.
inline QLText ReadOnlyText(std::wstring_view chars) {
    const uint32_t length = static_cast<uint32_t>(chars.size());
    return QLText{const_cast<wchar_t*>(chars.data()), length, length, ModuleAllocator()};
}

// Gives the text these characters, growing it through its own allocator
// when its capacity is too small (allocate, copy, release the old block).
// False when that allocator fails or the length does not fit in the text
// object; the text is then left exactly as it was. `chars` may lie inside
// the text itself. An empty result keeps the block, and a text without a
// block stays without one.
inline bool Assign(QLText& text, std::wstring_view chars) {
    if (chars.empty() && text.Data == nullptr) {
        // A text without a block is already empty: nothing to allocate.
        text.Length = 0;
        return true;
    }
    if (text.Data != nullptr && chars.size() <= text.Capacity && chars.size() <= kLongestText) {
        // The block has room: the characters move into it as QLTextAssign
        // moves them, in one block copy that may overlap.
        if (!chars.empty()) { // an empty view may have no characters at all
            std::memmove(text.Data, chars.data(), chars.size() * sizeof(wchar_t));
        }
        text.Data[chars.size()] = L'\0';
        text.Length = static_cast<uint32_t>(chars.size());
        return true;
    }
    return QLTextAssign(&text, chars.data(), chars.size());
}

// Whether Assign gives the text these characters without allocating.
inline bool FitsWithoutAllocation(const QLText& text, std::wstring_view chars) {
    return text.Data != nullptr && chars.size() <= text.Capacity;
}

// Assign with the pieces run together, written straight into the text (one
// allocation at most, none when its capacity suffices). The pieces must not
// lie inside the text.
bool AssignJoined(QLText& text, const std::wstring_view* pieces, std::size_t count);

inline bool AssignJoined(QLText& text, std::initializer_list<std::wstring_view> pieces) {
    return AssignJoined(text, pieces.begin(), pieces.size());
}

// The same for a fixed number of pieces, inline while the block has room.
template <std::size_t N>
inline bool AssignJoined(QLText& text, const std::wstring_view (&pieces)[N]) {
    std::size_t length = 0;
    for (const std::wstring_view piece : pieces) {
        length += piece.size();
    }
    if (text.Data == nullptr || length > text.Capacity || length > kLongestText) {
        return AssignJoined(text, pieces, N);
    }
    wchar_t* out = text.Data;
    for (const std::wstring_view piece : pieces) {
        if (!piece.empty()) { // an empty view may have no characters at all
            std::memcpy(out, piece.data(), piece.size() * sizeof(wchar_t));
        }
        out += piece.size();
    }
    *out = L'\0';
    text.Length = static_cast<uint32_t>(length);
    return true;
}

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
    bool assignJoined(std::initializer_list<std::wstring_view> pieces) {
        return AssignJoined(text_, pieces.begin(), pieces.size());
    }

private:
    QLText text_;
};

// A working text of an object, kept from call to call: its characters lie
// in a buffer inside the object while they fit in `Room`, so that texts up
// to that length never allocate; a longer text grows into a block of the
// object's LongTextBlock (the buffer is then left alone, not released),
// which releaseLongText gives up after the call, so that no block of a long
// text stays with the object.
template <std::size_t Room>
class WorkingText {
public:
    WorkingText(LongTextBlock& blocks, LongTextBlock::Role role)
            : blocks_(blocks),
              role_(role), allocator_{&Allocate, &Release, this}, text_{local_, 0, Room,
                                                                        &allocator_} {
        local_[0] = L'\0';
    }
    ~WorkingText() { releaseLongText(); }
    WorkingText(const WorkingText&) = delete;
    WorkingText& operator=(const WorkingText&) = delete;

    QLText* get() { return &text_; }

    // Back to the buffer inside the object, empty, if the text had grown
    // out of it.
    void releaseLongText() {
        if (text_.Data != local_) {
            blocks_.release(text_.Data);
            text_ = QLText{local_, 0, Room, &allocator_};
            local_[0] = L'\0';
        }
    }

private:
    static void* QLTEXT_CALL Allocate(void* context, uint32_t bytes) {
        WorkingText* const self = static_cast<WorkingText*>(context);
        return self->blocks_.allocate(self->role_, bytes);
    }
    static void QLTEXT_CALL Release(void* context, void* block) {
        WorkingText* const self = static_cast<WorkingText*>(context);
        if (block != self->local_) {
            self->blocks_.release(block);
        }
    }

    LongTextBlock& blocks_;
    const LongTextBlock::Role role_;
    wchar_t local_[Room + 1];
    QLTextAllocator allocator_;
    QLText text_;
};

// For one call: gives up a working text's long block when the call ends.
template <std::size_t Room>
class ReleaseLongTextOnExit {
public:
    explicit ReleaseLongTextOnExit(WorkingText<Room>& text) : text_(text) {}
    ~ReleaseLongTextOnExit() { text_.releaseLongText(); }
    ReleaseLongTextOnExit(const ReleaseLongTextOnExit&) = delete;
    ReleaseLongTextOnExit& operator=(const ReleaseLongTextOnExit&) = delete;

private:
    WorkingText<Room>& text_;
};

// A working text of the module's own whose characters lie in a buffer on
// the stack while they fit in `N`, else on the module's heap.
template <std::size_t N>
class LocalText {
public:
    LocalText() : text_{local_, 0, 0, ModuleAllocator()} { local_[0] = L'\0'; }
    LocalText(const LocalText&) = delete;
    LocalText& operator=(const LocalText&) = delete;

    // The pieces run together. False when memory for the heap runs out.
    bool assignJoined(std::initializer_list<std::wstring_view> pieces) {
        std::size_t length = 0;
        for (const std::wstring_view piece : pieces) {
            length += piece.size();
        }
        if (length > N) {
            if (!heap_.assignJoined(pieces)) {
                return false;
            }
            text_ = *heap_.get();
            return true;
        }
        wchar_t* out = local_;
        for (const std::wstring_view piece : pieces) {
            for (const wchar_t c : piece) {
                *out++ = c;
            }
        }
        *out = L'\0';
        text_ = QLText{local_, static_cast<uint32_t>(length), static_cast<uint32_t>(length),
                       ModuleAllocator()};
        return true;
    }

    const QLText& get() const { return text_; }
    std::wstring_view view() const { return View(text_); }

private:
    wchar_t local_[N + 1];
    QLText text_;
    OwnedText heap_;
};

} // namespace ql::text

#endif
