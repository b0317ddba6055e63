// Linux: argv as it is, no console code pages, and standard input read
// straight from its descriptor.
#include <unistd.h>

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
    // The line end found is kept for the read that follows.
    bool LineReady() {
        readyEnd_ = std::memchr(block_.data() + begin_, '\n', end_ - begin_);
        return readyEnd_ != nullptr;
    }

    // As std::getline: the characters up to the next line end, or up to the
    // end of the input when the last line has none; false when nothing is
    // left.
    bool ReadLine(std::string* line) {
        line->clear();
        for (;;) {
            const char* const start = block_.data() + begin_;
            const std::size_t available = end_ - begin_;
            const void* const lineEnd =
                readyEnd_ != nullptr ? readyEnd_ : std::memchr(start, '\n', available);
            readyEnd_ = nullptr;
            if (lineEnd != nullptr) {
                const auto length =
                    static_cast<std::size_t>(static_cast<const char*>(lineEnd) - start);
                line->append(start, length);
                begin_ += length + 1;
                return true;
            }
            line->append(start, available);
            begin_ = end_ = 0;
            if (ended_ || !Fill()) return !line->empty();
        }
    }

private:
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
    std::vector<char> block_ = std::vector<char>(kBlockSize);
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    const void* readyEnd_ = nullptr; // the next line's end, when LineReady found it
    bool ended_ = false;
};

StandardInput& TheStandardInput() {
    static StandardInput input;
    return input;
}

} // namespace

bool ReadStandardInputLine(std::string* line) { return TheStandardInput().ReadLine(line); }

bool StandardInputLineReady() { return TheStandardInput().LineReady(); }

const char* const kEndOfInputKeys = "Ctrl-D";

} // namespace ql::platform
