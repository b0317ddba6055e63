// A host of the QLCPU_PLC_KTR module: it loads the module at run time, asks
// the factory for a CPU object, opens the object's code generator for a CPU
// code and converts device designations.
//
//   host_example [--module=PATH] [designation...]
//
// Without --module it loads the installed module that the package config
// named at build time; without designations it converts D100.
//
// The module finds its code generator libraries through the registry: on
// Windows import <prefix>/share/QLCPU_PLC_KTR/QLRefCodeGen.reg with
// `reg import` into the view of the package's architecture (/reg:64 for the
// win64 package, /reg:32 for the win32 one); on Linux point
// QUORVALINK_REGISTRY at that file.
#include <qlcpu_ktr/QLCPU_PLC_KTR.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace {

// CPU code the object's code generator is opened for (a KTR series CPU).
constexpr uint32_t kCpuCode = 0x210;

// The module's exports the host uses, bound by name.
struct Exports {
    decltype(&CommunicationCPUKTR) communicationCPU = nullptr;
    decltype(&DeleteCPU) deleteCPU = nullptr;
    decltype(&DeviceCheckTableMake2) deviceCheckTableMake2 = nullptr;
    decltype(&DeviceCheckConvert) deviceCheckConvert = nullptr;
    decltype(&DeviceConvert) deviceConvert = nullptr;
};

// The module's library, loaded for the host's lifetime.
class Module {
public:
    explicit Module(const std::string& path) {
#if defined(_WIN32)
        std::wstring wide(path.size() + 1, L'\0');
        int length = MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, &wide[0],
                                         static_cast<int>(wide.size()));
        wide.resize(length > 0 ? static_cast<std::size_t>(length) - 1 : 0);
        handle_ = LoadLibraryW(wide.c_str());
#else
        handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
#endif
    }
    ~Module() {
        if (handle_ == nullptr) return;
#if defined(_WIN32)
        FreeLibrary(handle_);
#else
        dlclose(handle_);
#endif
    }
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    bool Loaded() const { return handle_ != nullptr; }

    // Binds an export by name; false when it is missing.
    template <typename Function>
    bool Bind(const char* name, Function*& function) const {
#if defined(_WIN32)
        void* address = reinterpret_cast<void*>(GetProcAddress(handle_, name));
#else
        void* address = dlsym(handle_, name);
#endif
        function = reinterpret_cast<Function*>(address);
        return address != nullptr;
    }

private:
#if defined(_WIN32)
    HMODULE handle_ = nullptr;
#else
    void* handle_ = nullptr;
#endif
};

bool BindExports(const Module& module, Exports& exports) {
    return module.Bind("CommunicationCPUKTR", exports.communicationCPU) &&
           module.Bind("DeleteCPU", exports.deleteCPU) &&
           module.Bind("DeviceCheckTableMake2", exports.deviceCheckTableMake2) &&
           module.Bind("DeviceCheckConvert", exports.deviceCheckConvert) &&
           module.Bind("DeviceConvert", exports.deviceConvert);
}

// Designations are ASCII; the conversion for printing needs no locale.
std::wstring Widen(const std::string& text) { return std::wstring(text.begin(), text.end()); }
std::string Narrow(std::wstring_view text) {
    std::string narrow;
    for (wchar_t c : text) narrow += static_cast<uint32_t>(c) < 0x80 ? static_cast<char>(c) : '?';
    return narrow;
}

// Checks a designation: its normalized name, device unit, address and radix.
bool Check(const Exports& exports, QLCommunicationCPU* cpu, const std::string& designation) {
    // The request owns its two texts: the module grows NormalizedName through
    // the texts' allocator, here the host's malloc and free.
    qltext::CheckRequest check(Widen(designation), 1, 0);
    const CheckConvertRequest& request = check.request();
    uint32_t result = exports.deviceCheckConvert(cpu, check.get());
    if (result != QL_OK) {
        std::printf("%s: check failed, result 0x%08X\n", designation.c_str(), result);
        return false;
    }
    std::printf("%s: name %s, unit %u, address %u, radix %u\n", designation.c_str(),
                Narrow(check.normalizedName()).c_str(), request.DeviceUnit, request.DeviceAddress,
                request.Radix);
    return true;
}

// Converts a designation to its extended device code (request type 0).
bool Convert(const Exports& exports, QLCommunicationCPU* cpu, const std::string& designation) {
    qltext::Text text(Widen(designation));
    EdevCode edev{};
    int32_t points = 1;
    uint32_t unit = 0;
    uint32_t address = 0;
    qltext::ConvertCall request(kConvertTextToEdevcode, text.get(), &edev, &points, &unit,
                                &address);
    uint32_t result = exports.deviceConvert(cpu, request.get());
    if (result != QL_OK) {
        std::printf("%s: convert failed, result 0x%08X\n", designation.c_str(), result);
        return false;
    }
    std::printf("%s: device code 0x%02X, number %u, extension 0x%02X %u\n", designation.c_str(),
                static_cast<unsigned>(edev.DeviceCode), static_cast<unsigned>(edev.DeviceNumber),
                static_cast<unsigned>(edev.ExtensionCode),
                static_cast<unsigned>(edev.ExtensionNumber));
    return true;
}

} // namespace

int main(int argc, char** argv) {
    const std::string moduleOption = "--module=";
    std::string path = QLCPU_MODULE_PATH;
    std::vector<std::string> designations;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument.compare(0, moduleOption.size(), moduleOption) == 0) {
            path = argument.substr(moduleOption.size());
        } else {
            designations.push_back(argument);
        }
    }
    if (designations.empty()) designations = {"D100"};

    Module module(path);
    Exports exports;
    if (!module.Loaded() || !BindExports(module, exports)) {
        std::printf("cannot load the module %s\n", path.c_str());
        return 2;
    }
    QLCommunicationCPU* cpu = exports.communicationCPU();
    if (cpu == nullptr) {
        std::printf("the module built no CPU object\n");
        return 2;
    }
    // An empty parameter list; the code generator is opened for the CPU code.
    exports.deviceCheckTableMake2(cpu, nullptr, kCpuCode);

    bool ok = true;
    for (const std::string& designation : designations) {
        ok = Check(exports, cpu, designation) && ok;
        ok = Convert(exports, cpu, designation) && ok;
    }
    exports.deleteCPU(cpu);
    return ok ? 0 : 1;
}
