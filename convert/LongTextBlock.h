// The blocks of the module's heap behind an object's working texts once a
// text grows out of the room inside the object.
//
// A check conversion holds two copies of a long device text at once: its
// own device part, which the text conversion it calls reads (and which
// names the device afterwards), and that conversion's device part, split
// from it and rewritten in place by the extended file register rewrite. The
// second is never longer than the first unless a derived CPU type's split
// or rewrite makes it so. So the check's device part (the leading text)
// takes a block with room for two texts of its length and keeps the front
// half; the next text that asks for no more than a half (the following
// text) takes the back half; anything else (a longer text, a third one)
// is a block of its own. Both stay texts of their own that may be written
// and grown. The block goes when both halves are given up, which is when
// the check conversion ends: the working texts give up their long blocks
// after each call, so that no block of a long text stays with the object.
#ifndef QLCPU_CONVERT_LONGTEXTBLOCK_H
#define QLCPU_CONVERT_LONGTEXTBLOCK_H

#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>

namespace ql::text {

class LongTextBlock {
public:
    // Whether a working text's long block leaves room behind it for the
    // following text, or takes that room when it is free.
    enum class Role { kLeading, kFollowing };

    LongTextBlock() = default;
    ~LongTextBlock() { ::operator delete(block_); }
    LongTextBlock(const LongTextBlock&) = delete;
    LongTextBlock& operator=(const LongTextBlock&) = delete;

    // A block of `bytes`, or null when memory runs out.
    void* allocate(Role role, std::size_t bytes) {
        if (block_ == nullptr && role == Role::kLeading) {
            return reserveBoth(bytes);
        }
        if (block_ != nullptr && role == Role::kFollowing && !backInUse_ && bytes <= half_) {
            backInUse_ = true;
            return block_ + half_;
        }
        return ::operator new(bytes, std::nothrow);
    }

    // Gives up a block of allocate.
    void release(void* block) {
        const bool front = block_ != nullptr && block == block_;
        const bool back = block_ != nullptr && block != nullptr && block == block_ + half_;
        if (!front && !back) {
            // A block of its own (or none).
            ::operator delete(block);
            return;
        }
        (front ? frontInUse_ : backInUse_) = false;
        releaseWhenUnused();
    }

private:
    // Room for two texts of `bytes`, the front half given out now.
    void* reserveBoth(std::size_t bytes) {
        // Room for two such texts would not fit in a size_t: the text is
        // given a block of its own. The texts' allocator counts bytes in
        // 32 bits, so of the module's texts only those of a 32-bit build
        // can ever ask for that much.
        if (bytes > std::numeric_limits<std::size_t>::max() / 2) {
            return ::operator new(bytes, std::nothrow);
        }
        block_ = static_cast<unsigned char*>(::operator new(2 * bytes, std::nothrow));
        if (block_ == nullptr) {
            return nullptr;
        }
        half_ = bytes;
        frontInUse_ = true;
        return block_;
    }

    void releaseWhenUnused() {
        if (!frontInUse_ && !backInUse_) {
            ::operator delete(block_);
            block_ = nullptr;
            half_ = 0;
        }
    }

    unsigned char* block_ = nullptr;
    std::size_t half_ = 0;
    bool frontInUse_ = false;
    bool backInUse_ = false;
};

} // namespace ql::text

#endif
