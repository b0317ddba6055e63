// A line written piece by piece at a place that has room for all of it
// (OutputBlock::RoomFor): no piece tests for room. Who makes the room
// counts the most each piece can take.
#ifndef QLHOST_LINECURSOR_H
#define QLHOST_LINECURSOR_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "NumberText.h"
#include "VisibleText.h"
#include "WordScan.h"

namespace qlhost {

class LineCursor {
public:
    // Blanks go in runs of kBlankRun, the last one reaching up to this many
    // bytes past the count into the room.
    static constexpr std::size_t kBlankRun = 32;

    explicit LineCursor(char* at) : at_(at) {}

    // Where the next byte goes.
    char* At() const { return at_; }

    void Put(std::string_view text) {
        // Most pieces are short: they are copied without a call.
        if (text.size() <= kFewBytes) {
            qltools::wordscan::CopyFew(at_, text.data(), text.size());
        } else {
            std::memcpy(at_, text.data(), text.size());
        }
        at_ += text.size();
    }
    void Put(char c) { *at_++ = c; }
    // Most counts take one run, written without a test.
    void PutBlanks(std::size_t count) {
        std::memcpy(at_, kBlanks, kBlankRun);
        for (std::size_t i = kBlankRun; i < count; i += kBlankRun)
            std::memcpy(at_ + i, kBlanks, kBlankRun);
        at_ += count;
    }
    // As NumberText.h writes them: kMostDecimalChars and kMostHexChars at most.
    void PutDecimal(int64_t value) { at_ = WriteDecimal(at_, value); }
    void PutHex(uint32_t value, int digits) { at_ = WriteHex(at_, value, digits); }

    // The text's visible form (VisibleText.h): kMostVisibleChars a byte at
    // most. Whether the text is ASCII alone.
    bool PutVisible(std::string_view text) {
        bool ascii = false;
        at_ = qltools::WriteVisible(at_, text, ascii);
        return ascii;
    }

    // What `write(at)` writes at the cursor, up to the end it gives back.
    template <typename Write>
    void PutWritten(Write write) {
        at_ = write(at_);
    }

    // Forgets what was written from `position` on.
    void CutBack(char* position) { at_ = position; }
    // Drops the blanks at the end, back to `position` at most.
    void TrimBlanks(const char* position) {
        while (at_ > position && at_[-1] == ' ') --at_;
    }

private:
    // The most bytes CopyFew takes.
    static constexpr std::size_t kFewBytes = 2 * sizeof(uint64_t);
    static constexpr char kBlanks[kBlankRun + 1] = "                                ";

    char* at_;
};

} // namespace qlhost

#endif
