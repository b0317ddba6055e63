// The output's bytes gathered in one buffer and written to the stream in
// blocks of many lines. A line is written in place at the buffer's end,
// piece by piece, each piece making its room first; a line ended once the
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
    // Runs of kBlankRun blanks, the last one reaching past `count` into the
    // room made for it. Most counts take one run, written without a test.
    void PutBlanks(std::size_t count) {
        char* const at = Room(count + kBlankRun);
        std::memcpy(at, kBlanks, kBlankRun);
        for (std::size_t i = kBlankRun; i < count; i += kBlankRun)
            std::memcpy(at + i, kBlanks, kBlankRun);
        size_ += count;
    }
    // As NumberText.h writes them.
    void PutDecimal(int64_t value) {
        char* const first = Room(kMostDecimalChars);
        size_ += static_cast<std::size_t>(WriteDecimal(first, value) - first);
    }
    void PutHex(uint32_t value, int digits) {
        char* const first = Room(kMostHexChars);
        size_ += static_cast<std::size_t>(WriteHex(first, value, digits) - first);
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

    static constexpr std::size_t kBlankRun = 32;
    static constexpr char kBlanks[kBlankRun + 1] = "                                ";

    std::ostream& out_;
    std::unique_ptr<char[]> bytes_;
    std::size_t capacity_;
    std::size_t size_ = 0;
};

} // namespace qlhost

#endif
