// What the tools and the tests need of the operating system beyond the
// module's table of OS calls (platform/Platform.h): the process
// environment, the running program's folder, file and folder tests, the
// console and the command line. The per-OS part lies in linux/Host*.cpp
// and win32/Host*.cpp, chosen in platform/CMakeLists.txt; the library
// (qlcpu_host) is linked by the tools and the tests, never by the module.
#ifndef QLCPU_PLATFORM_HOST_H
#define QLCPU_PLATFORM_HOST_H

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ql::platform {

// ------------------------------------------------------------ environment

// A variable of the process environment in UTF-8; none when it is unset or
// empty.
std::optional<std::string> EnvironmentValue(const char* name);
void SetEnvironmentValue(const char* name, const std::string& value);
void ClearEnvironmentValue(const char* name);
// The same for a variable that names a file: the path as the system gives
// it (wide text on Windows), whatever the code page.
std::optional<std::filesystem::path> EnvironmentPath(const char* name);
void SetEnvironmentPath(const char* name, const std::filesystem::path& value);

unsigned long ProcessId();

// ------------------------------------------------------------------ files

// A library's file name suffix: ".so" or ".dll".
extern const char* const kLibrarySuffix;

// The folder of the running program in UTF-8, ending in the path
// separator; none when the system does not say.
std::optional<std::string> ExecutableFolder();

bool FileExists(const std::string& path);

// Whether a file or folder is there to be used: found and readable (a
// folder: searchable too), or why not, as the system words it.
struct PathState {
    enum class Kind { kUsable, kNotFound, kUnreadable };
    Kind kind = Kind::kNotFound;
    std::string reason; // the system's reason when not usable
    bool Usable() const { return kind == Kind::kUsable; }
};
PathState FileState(const std::string& path);
PathState FolderState(const std::string& path);

// A folder made anew in the user's temporary folder, named `prefix` and
// characters of the system's choosing, for this process alone; none when
// it cannot be made.
std::optional<std::filesystem::path> NewTemporaryFolder(const std::string& prefix);

// ------------------------------------------------------- console and input

// The arguments in UTF-8, the program's name first: argv on Linux; on
// Windows the wide command line, since argv holds the ANSI code page's
// rendering and loses every character beyond it.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

// Windows: the console reads and writes UTF-8 while the program runs, and
// its code pages are restored at the end. Linux: nothing to do.
struct ConsoleCodePages {
    unsigned input = 0; // 0: no console
    unsigned output = 0;
};
ConsoleCodePages UseUtf8Console();
void RestoreConsole(const ConsoleCodePages& saved);

bool StandardInputIsTerminal();
// One line of standard input in UTF-8, without its line end; false at the
// end of the input. A Windows console is read as wide text. When the line
// may keep it waiting for the input (a whole line has not been read
// ahead), `beforeWaiting` is called first.
bool ReadStandardInputLine(std::string* line, const std::function<void()>& beforeWaiting);
// How a terminal user ends the input: Ctrl-D, or Ctrl-Z and Enter.
extern const char* const kEndOfInputKeys;

// --------------------------------------------------------------- registry

// Whether the module reads its registry from a file (Linux: the file that
// kRegistryFileVariable names) rather than from the live registry.
extern const bool kRegistryIsFile;
// The registry view the module of this build reads: 64 or 32 (64-bit
// Windows keeps one view of HKEY_LOCAL_MACHINE\SOFTWARE for each); 0 for a
// registry file, which has none.
extern const unsigned kModuleRegistryViewBits;
// Windows: whether the other view holds the key (under HKEY_LOCAL_MACHINE).
// Linux: false.
bool OtherRegistryViewHasKey(const std::wstring& key);

#if defined(_WIN32)
// Windows: writing HKEY_LOCAL_MACHINE, as the tests' registry does, in the
// process's own view (view 0) or in the one named (KEY_WOW64_32KEY or
// KEY_WOW64_64KEY). Each gives the registry's result (0: success). On
// Linux the module's registry is a file, written whole
// (tools/common/RegistryFileWriter.h).
int32_t CreateRegistryKey(const std::wstring& key, uint32_t view);
int32_t SetRegistryValue(const std::wstring& key, const std::wstring& name, uint32_t type,
                         const std::vector<uint8_t>& bytes, uint32_t view);
// The key and everything below it; kRegistryNotFound when it is not there.
int32_t DeleteRegistryTree(const std::wstring& key, uint32_t view);
#endif

} // namespace ql::platform

#endif
