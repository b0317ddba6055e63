#include "OutputBlock.h"

#include <algorithm>
#include <cerrno>

#include "NumberText.h"
#include "Output.h"

namespace qlhost {

namespace {
// A block and the longest lines that usually end it fit without growing.
constexpr std::size_t kStartBytes = 2 * OutputBlock::kBlockBytes;
} // namespace

OutputBlock::OutputBlock(std::ostream& out) : out_(out), bytes_(kStartBytes) {}

OutputBlock::~OutputBlock() {
    if (size_ != 0 && out_) out_.write(bytes_.data(), static_cast<std::streamsize>(size_));
}

void OutputBlock::PutDecimal(int64_t value) {
    char* const first = Room(kMostDecimalChars);
    size_ += static_cast<std::size_t>(WriteDecimal(first, value) - first);
}

void OutputBlock::PutHex(uint32_t value, int digits) {
    char* const first = Room(kMostHexChars);
    size_ += static_cast<std::size_t>(WriteHex(first, value, digits) - first);
}

void OutputBlock::Flush() {
    WriteBlock();
    FlushOrThrow(out_);
}

void OutputBlock::Grow(std::size_t count) {
    bytes_.resize(std::max(2 * bytes_.size(), size_ + count));
}

void OutputBlock::WriteBlock() {
    if (size_ == 0) return;
    errno = 0;
    out_.write(bytes_.data(), static_cast<std::streamsize>(size_));
    size_ = 0;
    ThrowIfFailed(out_, errno);
}

} // namespace qlhost
