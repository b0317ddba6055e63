// What the environment offers the module for a CPU code: the registry it
// reads, each library the discovery tries and what it exports, the library
// the CPU code selects and what its "Open" answers. Walked with the
// module's own discovery code (codegen/LibraryDiscovery.h) through the
// module's platform layer, so that it sees exactly what the module sees.
#ifndef QLHOST_ENVIRONMENT_H
#define QLHOST_ENVIRONMENT_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "RegistryState.h"
#include "platform/Host.h"

namespace qlhost {

// The registry the module reads and how it was chosen.
struct RegistrySource {
    std::string location; // a .reg file (Linux) or HKEY_LOCAL_MACHINE\...
    std::string
        how; // --registry, QUORVALINK_REGISTRY, beside qlhost, installed tree, Windows registry
    bool isFile = false;
};

// One registry value as the discovery reads it.
struct ValueReading {
    std::string key;
    bool keyExists = true;
    std::string value;
    std::optional<std::string> text; // none: key or value missing
    // When the module's read of a fixed buffer fails: the value's length
    // as a read of any length finds it (the value is there, but too long).
    std::optional<std::size_t> tooLongChars;
};

// One library of the discovery: W, WKTR or WPQ.
struct LibraryProbe {
    std::string label;
    bool tried = false; // false when an earlier missing key or value stopped the discovery
    std::vector<ValueReading> readings;
    std::optional<std::string> installPath;
    ql::platform::PathState installFolder;
    std::optional<std::string> path; // InstallPath + CodeGenerator + separator + name
    std::string folder;              // InstallPath + CodeGenerator
    ql::platform::PathState file;
    bool loaded = false;
    std::string loadError;
    bool exportsObjectNew = false;
    bool exportsObjectDelete = false;
    std::vector<std::string> entryPoints;        // the entry points it exports
    std::vector<std::string> missingEntryPoints; // those it does not, in the module's order
    // When the library is the tracer (tools/qltrace): the real library it
    // forwards to, as its registration names it, whether it is there, and
    // the entry points it lacks (the tracer answers for them as the module
    // would).
    std::optional<std::string> tracedPath;
    ql::platform::PathState tracedFile;
    std::vector<std::string> tracedMissingEntryPoints;

    // Counted as loaded by the module: it loads and exports both object functions.
    bool Usable() const { return loaded && exportsObjectNew && exportsObjectDelete; }
};

struct EnvironmentReport {
    RegistrySource registry;
    RegistryState registryState;
    uint32_t cpuCode = 0;
    std::vector<LibraryProbe> libraries;
    std::string chosen;                 // label of the library the CPU code selects
    std::optional<uint32_t> openResult; // none when "Open" could not be called
    bool canServe = false;
    // The first thing to fix; empty when the environment serves the CPU code.
    std::string fault;
    // One line: what serves the CPU code, or the first thing to fix.
    std::string verdict;
};

// Walks the discovery for the CPU code with the registry in effect, then
// opens the selected library with an empty parameter list and closes it.
EnvironmentReport ProbeEnvironment(uint32_t cpuCode, const RegistrySource& registry);

} // namespace qlhost

#endif
