// Linux: /proc/self/exe, stat, access and mkdtemp.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/Host.h"

namespace ql::platform {

const char* const kLibrarySuffix = ".so";

std::optional<std::string> ExecutableFolder() {
    std::string path(4096, '\0');
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (length <= 0) return std::nullopt;
    path.resize(static_cast<std::size_t>(length));
    // readlink adds no terminator, hence the resize to its count; cutting after the last slash
    // turns "/opt/ql/tool" into "/opt/ql/".
    return path.substr(0, path.rfind('/') + 1);
}

bool FileExists(const std::string& path) {
    struct stat status {};
    // stat follows symbolic links, so a link to a regular file passes and a folder does not.
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

namespace {

// Found as the wanted kind, then readable (and a folder searchable) by the
// user the program runs as.
PathState StateOf(const std::string& path, mode_t kind, int access, const char* wrongKind) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) {
        // Saved at once, since later library calls may change errno.
        const int error = errno;
        // A missing name carries no reason text; ENOTDIR, where a parent in the path is no folder,
        // is also not found but keeps the system's wording.
        if (error == ENOENT) return {PathState::Kind::kNotFound, ""};
        return {error == ENOTDIR ? PathState::Kind::kNotFound : PathState::Kind::kUnreadable,
                std::strerror(error)};
    }
    if ((status.st_mode & S_IFMT) != kind) return {PathState::Kind::kNotFound, wrongKind};
    // The parameter named access hides the function, hence the leading colons.
    if (::access(path.c_str(), access) != 0)
        return {PathState::Kind::kUnreadable, std::strerror(errno)};
    return {PathState::Kind::kUsable, ""};
}

} // namespace

PathState FileState(const std::string& path) { return StateOf(path, S_IFREG, R_OK, "not a file"); }

PathState FolderState(const std::string& path) {
    return StateOf(path, S_IFDIR, R_OK | X_OK, "not a folder");
}

std::optional<std::filesystem::path> NewTemporaryFolder(const std::string& prefix) {
    std::error_code error;
    const std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
    if (error) return std::nullopt;
    // mkdtemp needs the six X at the end and overwrites them in place, so pattern holds the new
    // folder's real name afterwards.
    std::string pattern = (temporary / (prefix + "XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) return std::nullopt;
    return std::filesystem::path(pattern);
}

} // namespace ql::platform
