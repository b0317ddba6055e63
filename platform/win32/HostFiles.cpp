// Windows: the program's module path, file attributes, a trial open and
// CreateDirectoryW.
#include "platform/win32/WindowsSupport.h"

#include <string>

#include "platform/Host.h"
#include "platform/TextCodec.h"

namespace ql::platform {

const char* const kLibrarySuffix = ".dll";

std::optional<std::string> ExecutableFolder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return std::nullopt;
        // A name that does not fit is cut and reported with the buffer's full size, so only a
        // smaller length proves the name whole. Otherwise the buffer doubles, from 260 to 520
        // characters and so on, and the call is repeated.
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    // The last separator stays: C:\ql\run.exe gives C:\ql\, to which a file name can be appended
    // directly. With no separator, npos + 1 wraps to 0 and the result is empty.
    return Utf8FromWide(path.substr(0, path.find_last_of(L"\\/") + 1));
}

// Only the attributes are asked for, so a file that cannot be opened for reading still exists
// here; FileState tells the two apart.
bool FileExists(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(WideFromUtf8(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

namespace {

// The system's wording of an error code, without its line end.
std::string SystemMessage(DWORD error) {
    wchar_t* text = nullptr;
    // With ALLOCATE_BUFFER the system allocates the text and stores its address through the cast
    // pointer; LocalFree must release it. IGNORE_INSERTS leaves placeholders such as %1 alone,
    // since no arguments are passed for them.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message = length != 0 ? std::wstring(text, length) : std::wstring();
    if (text != nullptr) LocalFree(text);
    // "Access is denied." with its line end becomes "Access is denied"; a code without any wording
    // falls back to its number, such as "error 5".
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                                message.back() == L' ' || message.back() == L'.')) {
        message.pop_back();
    }
    return message.empty() ? "error " + std::to_string(error) : Utf8FromWide(message);
}

// A missing file or path needs no explanation and carries no text. An invalid name also counts as
// not found, but with the system's wording; other errors mean unreadable.
PathState Failed(DWORD error) {
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
        return {PathState::Kind::kNotFound, ""};
    return {error == ERROR_INVALID_NAME ? PathState::Kind::kNotFound : PathState::Kind::kUnreadable,
            SystemMessage(error)};
}

// Found as the wanted kind, then opened for reading.
PathState StateOf(const std::string& path, bool folder) {
    const std::wstring wide = WideFromUtf8(path);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return Failed(GetLastError());
    if (((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) != folder)
        return {PathState::Kind::kNotFound, folder ? "not a folder" : "not a file"};
    // The trial open shares reading, writing and deleting, so it also succeeds beside programs
    // that hold the file open for writing. Windows opens a folder this way only with
    // FILE_FLAG_BACKUP_SEMANTICS.
    HANDLE handle = CreateFileW(wide.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, folder ? FILE_FLAG_BACKUP_SEMANTICS : 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return Failed(GetLastError());
    CloseHandle(handle);
    return {PathState::Kind::kUsable, ""};
}

} // namespace

PathState FileState(const std::string& path) { return StateOf(path, false); }
PathState FolderState(const std::string& path) { return StateOf(path, true); }

// CreateDirectoryW makes a folder only where none is: a name already taken
// is passed over for the next.
std::optional<std::filesystem::path> NewTemporaryFolder(const std::string& prefix) {
    std::error_code error;
    const std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
    if (error) return std::nullopt;
    const std::string stem = prefix + std::to_string(GetCurrentProcessId()) + "-";
    for (unsigned attempt = 0; attempt != 1000; ++attempt) {
        const std::filesystem::path folder = temporary / (stem + std::to_string(attempt));
        if (CreateDirectoryW(folder.c_str(), nullptr)) return folder;
        // Only a taken name is worth another number; after a different error, such as denied
        // access, the next name would hardly fare better.
        if (GetLastError() != ERROR_ALREADY_EXISTS) return std::nullopt;
    }
    return std::nullopt;
}

} // namespace ql::platform
