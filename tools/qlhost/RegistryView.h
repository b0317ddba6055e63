// The registry view that the module of this build reads, as qlhost names
// it. 64-bit Windows keeps two views of HKEY_LOCAL_MACHINE\SOFTWARE, one
// for 32-bit and one for 64-bit processes; the module reads its own
// architecture's view, as platform/win32/Registry.cpp opens it. A registry
// file (Linux) has none.
#ifndef QLHOST_REGISTRYVIEW_H
#define QLHOST_REGISTRYVIEW_H

namespace qlhost {

struct RegistryView {
    const char* name;         // "64-bit" or "32-bit"; empty on Linux
    const char* importOption; // reg import's option for it: "/reg:64" or "/reg:32"
    const char* tree;         // the build whose tree registers it: "win64" or "win32"
};

// The view the module reads, and the other one.
extern const RegistryView kModuleRegistryView;
extern const RegistryView kOtherRegistryView;

} // namespace qlhost

#endif
