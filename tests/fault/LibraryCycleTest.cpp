// Windows: thousands of library loads and unloads in one process, as a host
// that runs for days makes them. The module DLL is loaded and freed, and CPU
// objects are built and deleted with the reference code generator
// registered, which the bridge loads and frees for every object. A DLL that
// keeps a Windows TLS index from each load (as one linked with the
// winpthreads runtime does) uses up the process's indexes after about a
// thousand loads and the process aborts; here the lowest free index must
// also be the same after the cycles as before them.
#include <gtest/gtest.h>

#include "platform/win32/WindowsSupport.h"

#include <string>

#include "qlcpu_ktr/QLCPU_PLC_KTR.h"
#include "qlcpu_ktr/QLHostText.h"
#include "support/TestSupport.h"

#ifndef QLCPU_MODULE_FILE
#error "QLCPU_MODULE_FILE is the file name of the module DLL"
#endif
#ifndef QLCPU_REFGEN_NAME
#error "QLCPU_REFGEN_NAME is the base name of the reference code generator"
#endif

namespace {

constexpr int kCycles = 3000;
constexpr uint32_t kCpuCode = 0x215;

std::wstring ModulePath() { return qltest::ExecutableDirectory() + QLCPU_MODULE_FILE; }

std::wstring ReferenceCodeGeneratorPath() {
    return qltest::ExecutableDirectory() + L"CodeGenerator\\" +
           qltest::LibraryFileName(QLCPU_REFGEN_NAME);
}

// Windows hands out the lowest free index: one that a load kept makes this
// number grow.
DWORD LowestFreeTlsIndex() {
    const DWORD index = TlsAlloc();
    if (index != TLS_OUT_OF_INDEXES) TlsFree(index);
    return index;
}

// The module as a host holds it: loaded by path, exports by name.
class LoadedModule {
public:
    LoadedModule() : module_(LoadLibraryW(ModulePath().c_str())) {}
    ~LoadedModule() {
        if (module_ != nullptr) FreeLibrary(module_);
    }
    LoadedModule(const LoadedModule&) = delete;
    LoadedModule& operator=(const LoadedModule&) = delete;

    bool loaded() const { return module_ != nullptr; }
    template <typename Function>
    Function* get(const char* name) const {
        return reinterpret_cast<Function*>(reinterpret_cast<void*>(GetProcAddress(module_, name)));
    }

private:
    HMODULE module_;
};

TEST(LibraryCycle, TheModuleLoadsAndUnloadsThousandsOfTimes) {
    {
        // A first load may take what the process then keeps (Wine's own).
        const LoadedModule first;
        ASSERT_TRUE(first.loaded()) << "cannot load the module";
    }
    const DWORD freeIndex = LowestFreeTlsIndex();
    for (int cycle = 0; cycle < kCycles; ++cycle) {
        const LoadedModule module;
        ASSERT_TRUE(module.loaded()) << "load " << cycle << " failed: " << GetLastError();
    }
    EXPECT_EQ(LowestFreeTlsIndex(), freeIndex) << "the module's loads keep TLS indexes";
}

TEST(LibraryCycle, CpuObjectsLoadAndUnloadTheCodeGeneratorThousandsOfTimes) {
    qltest::TestRegistry registry;
    registry.RegisterCodeGenerators(QLCPU_REFGEN_NAME, QLCPU_REFGEN_NAME, QLCPU_REFGEN_NAME);
    const LoadedModule module;
    ASSERT_TRUE(module.loaded()) << "cannot load the module";
    const auto factory = module.get<decltype(CommunicationCPUKTR)>("CommunicationCPUKTR");
    const auto deleteCpu = module.get<decltype(DeleteCPU)>("DeleteCPU");
    const auto makeTable = module.get<decltype(DeviceCheckTableMake2)>("DeviceCheckTableMake2");
    const auto sizeCheck = module.get<decltype(DeviceSizeCheckConvert)>("DeviceSizeCheckConvert");
    ASSERT_TRUE(factory != nullptr && deleteCpu != nullptr && makeTable != nullptr &&
                sizeCheck != nullptr);
    const std::wstring generator = ReferenceCodeGeneratorPath();

    // One session: the object converts through the code generator, which is
    // mapped while the object lives and gone after DeleteCPU.
    const auto session = [&](int cycle) {
        QLCommunicationCPU* cpu = factory();
        ASSERT_NE(cpu, nullptr) << "cycle " << cycle;
        makeTable(cpu, nullptr, kCpuCode);
        const qltext::Text text(L"D100");
        DevCode dev{};
        EXPECT_EQ(sizeCheck(cpu, text.get(), &dev), QL_OK) << "cycle " << cycle;
        EXPECT_NE(GetModuleHandleW(generator.c_str()), nullptr) << "cycle " << cycle;
        deleteCpu(cpu);
        ASSERT_EQ(GetModuleHandleW(generator.c_str()), nullptr) << "cycle " << cycle;
    };
    session(-1); // as the first load above
    const DWORD freeIndex = LowestFreeTlsIndex();
    for (int cycle = 0; cycle < kCycles && !testing::Test::HasFailure(); ++cycle) session(cycle);
    EXPECT_EQ(LowestFreeTlsIndex(), freeIndex) << "the code generator's loads keep TLS indexes";
}

} // namespace
