// Windows only: the wide command line, the UTF-8 console and the host's
// module path. The module reads the live registry; there is no registry file
// to name.
#include "platform/win32/WindowsSupport.h"
#include <shellapi.h>

#include <io.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "HostPlatform.h"
#include "RegistryView.h"
#include "TextCodec.h"

namespace qlhost {

const char* const kModuleFileName = "QLCPU_PLC_KTR.dll";

std::string ExecutableDirectory() {
    // 32768 wide characters is the upper bound for a Windows extended-length path, so a long
    // install path is not cut short.
    std::vector<wchar_t> path(32768);
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    // A return of 0 is a failure and a return equal to the buffer size means the path was
    // truncated. Both fall back to the current folder, still ending in a separator because callers
    // append file names directly.
    if (length == 0 || length >= path.size()) return ".\\";
    std::wstring full(path.data(), length);
    // The + 1 keeps the separator: C:\ql\bin\qlhost.exe gives C:\ql\bin\.
    return ToUtf8(full.substr(0, full.find_last_of(L"\\/") + 1));
}

bool SupportsRegistryFile() { return false; }
std::optional<std::string> RegistryFileInEffect() { return std::nullopt; }
void UseRegistryFile(const std::string&) {}
RegistryState JudgeRegistryFile(const std::string&) { return {}; }

bool FileExists(const std::string& path) {
    // The attributes are read without opening the file, so a file that exists but can't be read
    // still counts. A folder does not.
    const DWORD attributes = GetFileAttributesW(FromUtf8(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

namespace {

// The system's wording of an error code, without its line end.
std::string SystemMessage(DWORD error) {
    wchar_t* text = nullptr;
    // With ALLOCATE_BUFFER the system stores a new buffer's address in text, hence the cast of
    // &text; that buffer must be released with LocalFree. IGNORE_INSERTS leaves placeholders such
    // as %1 alone, since no arguments are passed for them.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message = length != 0 ? std::wstring(text, length) : std::wstring();
    if (text != nullptr) LocalFree(text);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                                message.back() == L' ' || message.back() == L'.')) {
        message.pop_back();
    }
    // A code without a system text still yields something readable, for example "error 1234".
    return message.empty() ? "error " + std::to_string(error) : ToUtf8(message);
}

// Plainly missing paths carry no detail. A malformed name also counts as not found but keeps the
// system's wording, and any other code, such as access denied, means unreadable.
PathState Failed(DWORD error) {
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
        return {PathState::Kind::kNotFound, ""};
    return {error == ERROR_INVALID_NAME ? PathState::Kind::kNotFound : PathState::Kind::kUnreadable,
            SystemMessage(error)};
}

// Found as the wanted kind, then opened for reading.
PathState StateOf(const std::string& path, bool folder) {
    const std::wstring wide = FromUtf8(path);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return Failed(GetLastError());
    // The two sides differ when a folder was found but a file wanted, or the reverse; such a path
    // is reported as not found, with the reason.
    if (((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) != folder)
        return {PathState::Kind::kNotFound, folder ? "not a folder" : "not a file"};
    // Attributes can be readable where the contents are not, so only a real open proves read
    // access. Sharing everything avoids conflicts with the access other programs already hold, and
    // CreateFileW opens a folder only with FILE_FLAG_BACKUP_SEMANTICS.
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

// Tries the script in the share folder beside the executable's own, then a .reg file next to the
// executable, and finally gives general advice. The import option comes from kModuleRegistryView
// so that the keys land in the view the module reads: /reg:64 for a 64-bit build.
std::string RegisterCommand() {
    const std::string script = ExecutableDirectory() + "..\\share\\QLCPU_PLC_KTR\\register.cmd";
    if (FileExists(script)) return "run " + script + " as administrator";
    const std::string registration = ExecutableDirectory() + "QLRefCodeGen.reg";
    if (FileExists(registration))
        return "import " + registration + " as administrator: reg import \"" + registration +
               "\" " + kModuleRegistryView.importOption;
    return std::string("run share\\QLCPU_PLC_KTR\\register.cmd of the installed tree as "
                       "administrator, or import its QLRefCodeGen.reg (reg import ... ") +
           kModuleRegistryView.importOption + ")";
}

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
    int count = 0;
    // argv has already been converted to the ANSI code page and may have lost characters, so the
    // wide command line is split again. argv serves only if that fails.
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) return std::vector<std::string>(argv, argv + argc);
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i) arguments.push_back(ToUtf8(wide[i]));
    // The array and its strings are one allocation, so a single call frees both.
    LocalFree(wide);
    return arguments;
}

ConsoleCodePages UseUtf8Console() {
    // The old code pages must be read before they are changed. A value of 0 means there is no
    // console, and both this function and RestoreConsole then leave that direction alone.
    const ConsoleCodePages saved{GetConsoleCP(), GetConsoleOutputCP()};
    if (saved.input != 0) SetConsoleCP(CP_UTF8);
    if (saved.output != 0) SetConsoleOutputCP(CP_UTF8);
    return saved;
}

void RestoreConsole(const ConsoleCodePages& saved) {
    if (saved.input != 0) SetConsoleCP(saved.input);
    if (saved.output != 0) SetConsoleOutputCP(saved.output);
}

bool StandardInputIsTerminal() { return _isatty(_fileno(stdin)) != 0; }

namespace {

constexpr wchar_t kConsoleEndOfInput = 0x1A; // Ctrl-Z

// A console line as wide text: the console's code page plays no part.
bool ReadConsoleLine(HANDLE console, std::string* line) {
    std::wstring text;
    wchar_t c = 0;
    DWORD read = 0;
    bool any = false;
    // Reads one character at a time up to the line feed, so nothing after the line is consumed. A
    // failed read also ends the loop, and text gathered before it is still returned as a line.
    while (ReadConsoleW(console, &c, 1, &read, nullptr) && read == 1) {
        any = true;
        if (c == L'\n') break;
        text.push_back(c);
    }
    if (!text.empty() && text.back() == L'\r') text.pop_back();
    // any separates an empty line, which succeeds with "", from input that ended before a single
    // character. Ctrl-Z counts as the end only when it is alone on its line; on false, *line is
    // left unchanged.
    if (!any || text == std::wstring(1, kConsoleEndOfInput)) return false;
    *line = ToUtf8(text);
    return true;
}

} // namespace

bool ReadStandardInputLine(std::string* line) {
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    // GetConsoleMode succeeds only for a console handle, so redirected files and pipes take the
    // std::getline path.
    if (input != INVALID_HANDLE_VALUE && GetConsoleMode(input, &mode))
        return ReadConsoleLine(input, line);
    return static_cast<bool>(std::getline(std::cin, *line));
}

// Lines are not read ahead here: every row is flushed as it is written.
bool StandardInputLineReady() { return false; }

const char* const kEndOfInputKeys = "Ctrl-Z and Enter";

} // namespace qlhost
