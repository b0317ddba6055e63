// The output's bytes gathered in one buffer and written to the stream in
// blocks of many lines. A line is written in place at the buffer's end,
// piece by piece, each piece making its room first, or through a
// LineCursor into room made once for the whole line; a line ended once the
// block holds kBlockBytes goes out with the block (one write of the stream
// for many lines). Flush writes what is gathered and flushes the stream. A
// failed write throws WriteError (Output.h).
#ifndef QLHOST_OUTPUTBLOCK_H
#define QLHOST_OUTPUTBLOCK_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string_view>
#include <memory>

#include "LineCursor.h"
#include "NumberText.h"

namespace qlhost {

class OutputBlock {
public:
    static constexpr std::size_t kBlockBytes = std::size_t{64} * 1024;

    explicit OutputBlock(std::ostream& out);
    OutputBlock(const OutputBlock&) = delete;
    OutputBlock& operator=(const OutputBlock&) = delete;
    // What is left after a failure elsewhere still reaches the stream.
    ~OutputBlock();

    // Where the next byte goes: a position to come back to.
    std::size_t Size() const { return size_; }
    // What was written from `position` on.
    std::string_view Since(std::size_t position) const {
        return {bytes_.get() + position, size_ - position};
    }

    void Put(std::string_view text) {
        if (text.empty()) return; // memcpy takes no null pointer
        std::memcpy(Room(text.size()), text.data(), text.size());
        size_ += text.size();
    }
    void Put(char c) {
        *Room(1) = c;
        ++size_;
    }
    // Blanks in runs, as LineCursor writes them.
    void PutBlanks(std::size_t count) {
        PutThrough(count + LineCursor::kBlankRun, [&](LineCursor& line) { line.PutBlanks(count); });
    }
    // As NumberText.h writes them.
    void PutDecimal(int64_t value) {
        PutThrough(kMostDecimalChars, [&](LineCursor& line) { line.PutDecimal(value); });
    }
    void PutHex(uint32_t value, int digits) {
        PutThrough(kMostHexChars, [&](LineCursor& line) { line.PutHex(value, digits); });
    }

    // A piece that `write` writes through a cursor at the end, in room
    // made for `most` bytes.
    template <typename Write>
    void PutThrough(std::size_t most, Write write) {
        char* const first = Room(most);
        LineCursor line(first);
        write(line);
        size_ += static_cast<std::size_t>(line.At() - first);
    }
    // Room for `count` bytes at the end, for a line written through a
    // LineCursor and ended by EndLineAt.
    char* RoomFor(std::size_t count) { return Room(count); }
    // Ends the line that a LineCursor wrote into the room up to `end`; the
    // line break takes a byte of the room too. The block goes out when it
    // is full.
    void EndLineAt(char* end) {
        *end = '\n';
        size_ = static_cast<std::size_t>(end + 1 - bytes_.get());
        if (size_ >= kBlockBytes) WriteBlock();
    }

    // Forgets what was written from `position` on.
    void CutBack(std::size_t position) { size_ = position; }
    // Drops the blanks at the end, back to `position` at most.
    void TrimBlanks(std::size_t position) {
        while (size_ > position && bytes_[size_ - 1] == ' ') --size_;
    }

    // Ends the line; the block goes out when it is full.
    void EndLine() {
        Put('\n');
        if (size_ >= kBlockBytes) WriteBlock();
    }
    void Flush();

private:
    char* Room(std::size_t count) {
        if (capacity_ - size_ < count) Grow(count);
        return bytes_.get() + size_;
    }
    void Grow(std::size_t count);
    void WriteBlock();

    std::ostream& out_;
    std::unique_ptr<char[]> bytes_;
    std::size_t capacity_;
    std::size_t size_ = 0;
};

} // namespace qlhost

#endif
