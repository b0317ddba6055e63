/*
 * Sends the gathered bytes to the stream in one write, and moves them to a larger buffer when a
 * piece does not fit.
 */
#include "OutputBlock.h"

#include <algorithm>
#include <cerrno>

#include "Output.h"

namespace qlhost {

namespace {
// A block and the longest lines that usually end it fit without growing.
constexpr std::size_t kStartBytes = 2 * OutputBlock::kBlockBytes;
} // namespace

OutputBlock::OutputBlock(std::ostream& out)
        : out_(out), bytes_(std::make_unique<char[]>(kStartBytes)), capacity_(kStartBytes) {}

OutputBlock::~OutputBlock() {
    // An exception leaving a destructor would end the program, so a failed write goes unreported
    // here.
    if (size_ != 0 && out_) out_.write(bytes_.get(), static_cast<std::streamsize>(size_));
}

void OutputBlock::Flush() {
    WriteBlock();
    FlushOrThrow(out_);
}

void OutputBlock::Grow(std::size_t count) {
    // Holding 100000 of 131072 bytes, a request for 200000 gives 300000, not the doubled 262144.
    const std::size_t capacity = std::max(2 * capacity_, size_ + count);
    auto bytes = std::make_unique<char[]>(capacity);
    std::memcpy(bytes.get(), bytes_.get(), size_);
    bytes_ = std::move(bytes);
    capacity_ = capacity;
}

void OutputBlock::WriteBlock() {
    if (size_ == 0) return;
    // An older error must not pass for this write's.
    errno = 0;
    out_.write(bytes_.get(), static_cast<std::streamsize>(size_));
    size_ = 0;
    ThrowIfFailed(out_, errno);
}

} // namespace qlhost
