// The CPU module as the host loads it: the library, the exports the host
// calls bound by name, and one CPU object opened for a CPU code.
#ifndef QLHOST_MODULE_H
#define QLHOST_MODULE_H

#include <cstdint>
#include <string>
#include <vector>

#include "HostPlatform.h"
#include "platform/DynamicLibrary.h"
#include "qlcpu_ktr/QLCPU_PLC_KTR.h"

namespace qlhost {

#define QLHOST_MODULE_EXPORTS(X)                                                                   \
    X(CommunicationCPUKTR)                                                                         \
    X(DeleteCPU)                                                                                   \
    X(DeviceConvert)                                                                               \
    X(DeviceConvertEX)                                                                             \
    X(RadixConvert)                                                                                \
    X(DeviceCheckConvert)                                                                          \
    X(DeviceCheckConvertEX)                                                                        \
    X(DeviceCheckConvertNoRangeCheck)                                                              \
    X(DeviceCheckConvertNoRangeCheckEX)                                                            \
    X(DeviceCheckTableMake2)                                                                       \
    X(DeviceSizeCheckConvert)                                                                      \
    X(DeviceSequenceConvert)                                                                       \
    X(GetNopCodeData)

// The exports, typed as QLCPU_PLC_KTR.h declares them.
struct ModuleApi {
// NOLINTNEXTLINE(bugprone-macro-parentheses): the argument is a name
#define QLHOST_DECLARE_EXPORT(name) decltype(&::name) name = nullptr;
    QLHOST_MODULE_EXPORTS(QLHOST_DECLARE_EXPORT)
#undef QLHOST_DECLARE_EXPORT
};

// The loaded module; unloaded on destruction.
class Module {
public:
    Module() = default;
    ~Module();
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    // Loads the library and binds the exports; false with a reason.
    bool Load(const std::string& path, std::string* error);
    const ModuleApi& Api() const { return api_; }

private:
    ql::platform::LibraryHandle library_ = nullptr;
    ModuleApi api_;
};

// A CPU object of the module, opened with DeviceCheckTableMake2 and
// released with DeleteCPU.
class CpuSession {
public:
    explicit CpuSession(const ModuleApi& api) : api_(api) {}
    ~CpuSession();
    CpuSession(const CpuSession&) = delete;
    CpuSession& operator=(const CpuSession&) = delete;

    // Builds the object (false when the factory answers null) and opens it
    // for the CPU code with the parameter list (a word count, then words).
    bool Open(uint32_t cpuCode, const std::vector<uint8_t>& parameterList);
    // Whether the bridge selected a code generator library: a monitor
    // sequence call answers ERR_GENERATOR_NOT_OPEN when it did not.
    bool GeneratorSelected() const;

    QLCommunicationCPU* Cpu() const { return cpu_; }
    const ModuleApi& Api() const { return api_; }

private:
    const ModuleApi& api_;
    QLCommunicationCPU* cpu_ = nullptr;
};

} // namespace qlhost

#endif
