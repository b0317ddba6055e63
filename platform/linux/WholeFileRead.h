// Reads a file whole, or not at all: the registry stand-in parses a file
// only from all of its bytes, never from the ones a read got before it
// failed part-way.
#ifndef QLCPU_PLATFORM_LINUX_WHOLEFILEREAD_H
#define QLCPU_PLATFORM_LINUX_WHOLEFILEREAD_H

#include <sys/types.h>
#include <unistd.h>

#include <cstddef>
#include <optional>
#include <string>

namespace ql::platform {

// The read of the operating system, in the shape of read(2): the bytes
// read, 0 at the end of the file, -1 with errno on an error.
using ReadCall = ssize_t (*)(int fd, void* buffer, std::size_t bytes);

// The file's bytes; none when it cannot be opened or a read fails (a read
// interrupted by a signal is made again), with the system's error number
// in *error when error is not null. The file is read with `read`, which a
// test replaces to fail in the middle of a file.
std::optional<std::string> ReadWholeFile(const char* path, int* error = nullptr,
                                         ReadCall read = ::read);

} // namespace ql::platform

#endif
