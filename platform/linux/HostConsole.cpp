// Linux: argv as it is, no console code pages, and standard input read
// straight from its descriptor.
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "platform/Host.h"

namespace ql::platform {

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
    return std::vector<std::string>(argv, argv + argc);
}

ConsoleCodePages UseUtf8Console() { return {}; }
void RestoreConsole(const ConsoleCodePages&) {}

bool StandardInputIsTerminal() { return isatty(STDIN_FILENO) != 0; }

namespace {

// Standard input read ahead in blocks straight from its descriptor, lines
// found with memchr: a line may hold any byte, NUL included. Nothing else
// reads standard input.
class StandardInput {
public:
    // As std::getline: the characters up to the next line end, or up to the
    // end of the input when the last line has none; false when nothing is
    // left.
    bool ReadLine(std::string* line, const std::function<void()>& beforeWaiting) {
        line->clear();
        return AppendReadyLine(line) || ReadAcrossBlocks(line, beforeWaiting);
    }

private:
    // A line not read ahead whole: once a block, kept out of the common
    // path so that it saves no registers.
    [[gnu::noinline]] bool ReadAcrossBlocks(std::string* line,
                                            const std::function<void()>& beforeWaiting) {
        beforeWaiting();
        for (;;) {
            line->append(block_.data() + begin_, end_ - begin_);
            begin_ = end_ = 0;
            if (ended_ || !Fill()) return !line->empty();
            if (AppendReadyLine(line)) return true;
        }
    }

    // The line read ahead whole, when there is one.
    bool AppendReadyLine(std::string* line) {
        const char* const start = block_.data() + begin_;
        const void* const lineEnd = std::memchr(start, '\n', end_ - begin_);
        if (lineEnd == nullptr) return false;
        const auto length = static_cast<std::size_t>(static_cast<const char*>(lineEnd) - start);
        line->append(start, length);
        begin_ += length + 1;
        return true;
    }

    bool Fill() {
        for (;;) {
            const ssize_t count = read(STDIN_FILENO, block_.data(), block_.size());
            if (count < 0 && errno == EINTR) continue;
            if (count <= 0) {
                ended_ = true;
                return false;
            }
            end_ = static_cast<std::size_t>(count);
            return true;
        }
    }

    static constexpr std::size_t kBlockSize = 1 << 16;
    // Static storage: the object needs no construction at run time, and
    // its reads test no guard.
    std::array<char, kBlockSize> block_{};
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    bool ended_ = false;
};

StandardInput theStandardInput;

} // namespace

bool ReadStandardInputLine(std::string* line, const std::function<void()>& beforeWaiting) {
    return theStandardInput.ReadLine(line, beforeWaiting);
}

const char* const kEndOfInputKeys = "Ctrl-D";

} // namespace ql::platform
