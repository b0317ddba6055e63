// Linux only: /proc/self/exe, the registry file variable and standard
// input read straight from its descriptor.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "HostPlatform.h"
#include "platform/Registry.h"
#include "platform/linux/RegistryFileCheck.h"

namespace qlhost {
// Locates qlhost's own folder, hands the module its registry file through the environment, judges
// files and folders, and reads standard input by lines. UseRegistryFile sets the same variable
// that RegistryFileInEffect reads back, so the order of those calls matters. The two line
// functions share one buffer: what ReadStandardInputLine leaves unread there is what
// StandardInputLineReady examines.
const char* const kModuleFileName = "QLCPU_PLC_KTR.so";

std::string ExecutableDirectory() {
    std::string path(4096, '\0');
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (length <= 0) return "./";
    // readlink writes no terminating NUL and returns the byte count, so the string is cut to that
    // count.
    path.resize(static_cast<std::size_t>(length));
    // The last slash is kept, since callers append a file name directly: "/opt/bin/qlhost" gives
    // "/opt/bin/".
    return path.substr(0, path.rfind('/') + 1);
}

bool SupportsRegistryFile() { return true; }

// An empty value names no file: the module reads it as unset too.
std::optional<std::string> RegistryFileInEffect() {
    const char* value = std::getenv(ql::platform::kRegistryFileVariable);
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::string(value);
}

void UseRegistryFile(const std::string& path) {
    // The final 1 makes setenv replace a value inherited from the shell.
    setenv(ql::platform::kRegistryFileVariable, path.c_str(), 1);
}

RegistryState JudgeRegistryFile(const std::string& path) {
    using ql::platform::RegistryFileState;
    const ql::platform::RegistryFileReport report = ql::platform::CheckRegistryFile(path);
    RegistryState state;
    state.reason = report.state == RegistryFileState::kNotFound ? "" : report.detail;
    state.usable = report.state == RegistryFileState::kUsable;
    switch (report.state) {
    case RegistryFileState::kNotFound: state.status = "not found"; break;
    case RegistryFileState::kUnreadable: state.status = "cannot be read"; break;
    case RegistryFileState::kEmpty: state.status = "empty"; break;
    case RegistryFileState::kWrongEncoding: state.status = "wrong encoding"; break;
    case RegistryFileState::kNotRegistryFile:
        state.status = "not a registry file";
        // For this state the detail is the file's first line, so the bare text copied above is
        // replaced by a full sentence.
        state.reason = "its first line is \"" + report.detail + "\", not \"" +
                       ql::platform::kRegistryFileHeader + "\"";
        break;
    case RegistryFileState::kUsable: break;
    }
    for (const auto& line : report.skippedLines)
        state.skippedLines.push_back({line.number, line.text});
    return state;
}

// stat follows symbolic links, so a link to a regular file counts; a folder, or a path that stat
// fails on, gives false.
bool FileExists(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

namespace {

// Found as the wanted kind, then readable (and a folder searchable) by the
// user qlhost runs as.
PathState StateOf(const std::string& path, mode_t kind, int access, const char* wrongKind) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) {
        // errno is saved at once, before later calls can change it.
        const int error = errno;
        if (error == ENOENT) return {PathState::Kind::kNotFound, ""};
        // ENOTDIR means a parent in the path is no folder, so nothing can be there; other errors,
        // such as EACCES, leave existence unknown and count as unreadable.
        return {error == ENOTDIR ? PathState::Kind::kNotFound : PathState::Kind::kUnreadable,
                std::strerror(error)};
    }
    if ((status.st_mode & S_IFMT) != kind) return {PathState::Kind::kNotFound, wrongKind};
    if (::access(path.c_str(), access) != 0)
        return {PathState::Kind::kUnreadable, std::strerror(errno)};
    return {PathState::Kind::kUsable, ""};
}

} // namespace

PathState FileState(const std::string& path) { return StateOf(path, S_IFREG, R_OK, "not a file"); }

PathState FolderState(const std::string& path) {
    // Opening files inside a folder takes search permission (X_OK); listing it takes R_OK.
    return StateOf(path, S_IFDIR, R_OK | X_OK, "not a folder");
}

// Gives a phrase to fit into a sentence: the installed script first, then the file beside qlhost,
// then a general description.
std::string RegisterCommand() {
    const std::string script = ExecutableDirectory() + "../share/QLCPU_PLC_KTR/register.sh";
    if (FileExists(script)) return "run sh " + script;
    const std::string registration = ExecutableDirectory() + "QLRefCodeGen.reg";
    const std::string file = FileExists(registration)
                                 ? registration
                                 : "a registry file that registers the code generators";
    return "name " + file + " in QUORVALINK_REGISTRY or --registry";
}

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
    // Looks only at bytes already buffered and never reads, so false does not mean that the input
    // has ended.
    bool LineReady() const {
        return std::memchr(block_.data() + begin_, '\n', end_ - begin_) != nullptr;
    }

    // As std::getline: the characters up to the next line end, or up to the
    // end of the input when the last line has none; false when nothing is
    // left.
    bool ReadLine(std::string* line) {
        line->clear();
        // A line longer than the buffered rest is gathered piece by piece. With "ab\ncd" as the
        // whole input, the calls give "ab", then "cd" once Fill meets the end, then false.
        for (;;) {
            const char* const start = block_.data() + begin_;
            const std::size_t available = end_ - begin_;
            const void* const lineEnd = std::memchr(start, '\n', available);
            if (lineEnd != nullptr) {
                const auto length =
                    static_cast<std::size_t>(static_cast<const char*>(lineEnd) - start);
                line->append(start, length);
                begin_ += length + 1;
                return true;
            }
            line->append(start, available);
            begin_ = end_ = 0;
            // ended_ keeps a terminal from being read again after its end-of-input key.
            if (ended_ || !Fill()) return !line->empty();
        }
    }

private:
    bool Fill() {
        for (;;) {
            const ssize_t count = read(STDIN_FILENO, block_.data(), block_.size());
            // A signal that interrupts read is not the end of the input, so the read is repeated.
            if (count < 0 && errno == EINTR) continue;
            if (count <= 0) {
                ended_ = true;
                return false;
            }
            // begin_ is already 0 here: ReadLine empties the block before each Fill, which
            // overwrites it from the start.
            end_ = static_cast<std::size_t>(count);
            return true;
        }
    }

    static constexpr std::size_t kBlockSize = 1 << 16;
    std::vector<char> block_ = std::vector<char>(kBlockSize);
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    bool ended_ = false;
};

StandardInput& TheStandardInput() {
    // Built on first use, so a run that never touches standard input allocates no block.
    static StandardInput input;
    return input;
}

} // namespace

bool ReadStandardInputLine(std::string* line) { return TheStandardInput().ReadLine(line); }

bool StandardInputLineReady() { return TheStandardInput().LineReady(); }

const char* const kEndOfInputKeys = "Ctrl-D";

} // namespace qlhost
