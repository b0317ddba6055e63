// What the host needs of the operating system beyond the platform library
// (platform/): its own folder and (on Linux) the registry file the module
// reads.
#ifndef QLHOST_HOSTPLATFORM_H
#define QLHOST_HOSTPLATFORM_H

#include <optional>
#include <string>
#include <vector>

#include "RegistryState.h"

namespace qlhost {

// File name of the module next to the host: QLCPU_PLC_KTR.so or .dll.
extern const char* const kModuleFileName;

// The folder of the running host, ending in the path separator (UTF-8).
std::string ExecutableDirectory();

// Linux: the module reads its registry from the file that
// QUORVALINK_REGISTRY names. Windows: the module reads the live registry,
// and these do nothing (SupportsRegistryFile() is false).
bool SupportsRegistryFile();
std::optional<std::string> RegistryFileInEffect();
void UseRegistryFile(const std::string& path);
// Linux: the registry file judged whole, as the module would read it.
// Windows: not called (there is no file).
RegistryState JudgeRegistryFile(const std::string& path);

bool FileExists(const std::string& path);

// Whether a file or folder is there for the module to use: found and
// readable (a folder: searchable too), or why not, as the system words it.
struct PathState {
    enum class Kind { kUsable, kNotFound, kUnreadable };
    Kind kind = Kind::kNotFound;
    std::string reason; // the system's reason when not usable
    bool Usable() const { return kind == Kind::kUsable; }
};
PathState FileState(const std::string& path);
PathState FolderState(const std::string& path);

// How the user registers the code generators of the tree qlhost belongs
// to: the register script or the registry file to import, as one
// imperative ("run ...", "import ..."); a general one when the tree holds
// neither.
std::string RegisterCommand();

// The arguments in UTF-8, the program's name first: argv on Linux; on
// Windows the wide command line, since argv holds the ANSI code page's
// rendering and loses every character beyond it.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

// Windows: the console reads and writes UTF-8 while the host runs, and its
// code pages are restored at the end. Linux: nothing to do.
struct ConsoleCodePages {
    unsigned input = 0; // 0: no console
    unsigned output = 0;
};
ConsoleCodePages UseUtf8Console();
void RestoreConsole(const ConsoleCodePages& saved);

bool StandardInputIsTerminal();
// One line of standard input in UTF-8, without its line end; false at the
// end of the input. A Windows console is read as wide text.
bool ReadStandardInputLine(std::string* line);
// Whether the next ReadStandardInputLine returns without waiting for the
// input: a whole line has been read ahead. The rows written so far are
// flushed before a read that may wait.
bool StandardInputLineReady();
// How a terminal user ends the input: Ctrl-D, or Ctrl-Z and Enter.
extern const char* const kEndOfInputKeys;

} // namespace qlhost

#endif
