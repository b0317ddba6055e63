/*
 * Loads a library, binds its exports into a table of function pointers, and runs one CPU object
 * through that table. Load must succeed before a session calls anything, and the session holds the
 * table by reference, so the Module has to outlive it.
 */
#include "Module.h"

#include "platform/DynamicLibrary.h"

namespace qlhost {

Module::~Module() {
    if (library_ != nullptr) ql::platform::CloseLibrary(library_);
}

bool Module::Load(const std::string& path, std::string* error) {
    library_ = ql::platform::OpenLibraryUtf8(path);
    if (library_ == nullptr) {
        *error = ql::platform::LastLibraryError();
        return false;
    }
// The first missing export ends Load: the pointers after it stay null, and the library stays open
// until the destructor closes it.
#define QLHOST_BIND_EXPORT(name)                                                                   \
    api_.name =                                                                                    \
        reinterpret_cast<decltype(api_.name)>(ql::platform::LibrarySymbol(library_, #name));       \
    if (api_.name == nullptr) {                                                                    \
        *error = "the module does not export " #name;                                              \
        return false;                                                                              \
    }
    QLHOST_MODULE_EXPORTS(QLHOST_BIND_EXPORT)
#undef QLHOST_BIND_EXPORT
    return true;
}

CpuSession::~CpuSession() {
    if (cpu_ != nullptr) api_.DeleteCPU(cpu_);
}

bool CpuSession::Open(uint32_t cpuCode, const std::vector<uint8_t>& parameterList) {
    cpu_ = api_.CommunicationCPUKTR();
    if (cpu_ == nullptr) return false;
    api_.DeviceCheckTableMake2(cpu_, parameterList.data(), cpuCode);
    return true;
}

// Needs the object Open made. Any answer but ERR_GENERATOR_NOT_OPEN counts as selected, another
// error included.
bool CpuSession::GeneratorSelected() const {
    uint32_t values[4] = {};
    return api_.DeviceSequenceConvert(cpu_, 0, &values[0], &values[1], &values[2], &values[3], 0,
                                      0) != ERR_GENERATOR_NOT_OPEN;
}

} // namespace qlhost
