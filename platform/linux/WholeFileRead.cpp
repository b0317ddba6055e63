/*
 * Reads a file to its end through a replaceable read call, giving either all its bytes or nothing
 * plus the error number.
 */
#include "platform/linux/WholeFileRead.h"

#include <fcntl.h>

#include <cerrno>

namespace ql::platform {
namespace {

constexpr std::size_t kChunkBytes = 4096;

// Closes the file however the read ends (an allocation may throw).
class OpenFile {
public:
    explicit OpenFile(const char* path) : fd_(::open(path, O_RDONLY | O_CLOEXEC)) {}
    ~OpenFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    int fd() const { return fd_; }

private:
    const int fd_;
};

} // namespace

std::optional<std::string> ReadWholeFile(const char* path, int* error, ReadCall read) {
    const auto failed = [error] {
        // Taken while the return value is formed, before the OpenFile destructor calls close,
        // which may change errno.
        if (error != nullptr) *error = errno;
        return std::nullopt;
    };
    const OpenFile file(path);
    if (file.fd() < 0) return failed();
    std::string bytes;
    char chunk[kChunkBytes];
    for (;;) {
        const ssize_t got = read(file.fd(), chunk, sizeof chunk);
        // An empty file thus gives an empty string, not a failure.
        if (got == 0) return bytes;
        if (got > 0) {
            bytes.append(chunk, static_cast<std::size_t>(got));
        } else if (errno != EINTR) {
            return failed();
        }
    }
}

} // namespace ql::platform
