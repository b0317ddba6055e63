// Faults of the operating system, injected through the platform table: a
// registry that refuses a key or a value in each way Windows can, a value
// that grows between its size query and its read, and a symbol lookup that
// fails after its library loaded. The factory always answers with an
// object, uses what it could load, and releases all of it.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cwchar>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "LibraryCounter.h"
#include "support/PlatformOverride.h"
#include "support/TestSupport.h"

namespace {

using ql::platform::LibraryHandle;
using ql::platform::RegistryKey;
using qlfault::LibraryCounter;

// Registry results beside the ones the module names.
constexpr int32_t kRegistryAccessDenied = 5; // ERROR_ACCESS_DENIED

// ----------------------------------------------------- registry faults

// Where a registry fault strikes.
enum class RegistryCall { OpenKey, SizeQuery, Read };

struct RegistryFault {
    const char* name;
    const wchar_t* key;   // the key whose open or read fails
    const wchar_t* value; // the value whose query fails (reads only)
    RegistryCall call;
    int32_t status;
    uint32_t loaded; // libraries the factory loads nonetheless
};

void PrintTo(const RegistryFault& fault, std::ostream* os) { *os << fault.name; }

// The fault of the running case, and which key each open handle is.
const RegistryFault* g_fault = nullptr;
ql::platform::Calls g_next;
std::map<RegistryKey, std::wstring> g_openKeys;
int g_keysOpened = 0;
int g_keysClosed = 0;

bool SameKey(const std::wstring& a, const wchar_t* b) { return a == b; }

int32_t FaultyOpenKey(const wchar_t* subKey, RegistryKey* key) {
    if (g_fault->call == RegistryCall::OpenKey && SameKey(subKey, g_fault->key))
        return g_fault->status;
    const int32_t status = g_next.openKey(subKey, key);
    if (status == ql::platform::kRegistrySuccess) {
        g_openKeys[*key] = subKey;
        ++g_keysOpened;
    }
    return status;
}

int32_t FaultyQueryValue(RegistryKey key, const wchar_t* name, wchar_t* buffer,
                         uint32_t* byteSize) {
    const bool sizeQuery = buffer == nullptr;
    const RegistryCall call = sizeQuery ? RegistryCall::SizeQuery : RegistryCall::Read;
    if (call == g_fault->call && SameKey(g_openKeys[key], g_fault->key) &&
        std::wcscmp(name, g_fault->value) == 0) {
        // A failed read leaves its buffer undefined: here it holds the
        // value itself, which only a reader that ignores the failure uses.
        if (!sizeQuery) {
            uint32_t filled = *byteSize;
            g_next.queryValue(key, name, buffer, &filled);
        }
        return g_fault->status;
    }
    return g_next.queryValue(key, name, buffer, byteSize);
}

void CountedCloseKey(RegistryKey key) {
    ++g_keysClosed;
    g_openKeys.erase(key);
    g_next.closeKey(key);
}

constexpr const wchar_t* kInstallPath = L"InstallPath";
constexpr const wchar_t* kName = L"CodeGeneratorName";

// W and WKTR read their values into a fixed buffer (one query); WPQ asks
// for the size first. A failure at any key or value stops the finding: the
// libraries before it are loaded, the ones after it are not tried.
const RegistryFault kRegistryFaults[] = {
    {"CurrentVersionAccessDenied", qltest::kKeyCurrentVersion, kInstallPath, RegistryCall::OpenKey,
     kRegistryAccessDenied, 0},
    {"InstallPathAccessDenied", qltest::kKeyCurrentVersion, kInstallPath, RegistryCall::Read,
     kRegistryAccessDenied, 0},
    {"InstallPathMoreData", qltest::kKeyCurrentVersion, kInstallPath, RegistryCall::Read,
     ql::platform::kRegistryMoreData, 0},
    {"InstallPathNotFound", qltest::kKeyCurrentVersion, kInstallPath, RegistryCall::Read,
     ql::platform::kRegistryNotFound, 0},
    {"WKeyAccessDenied", qltest::kKeyCodeGeneratorW, kName, RegistryCall::OpenKey,
     kRegistryAccessDenied, 0},
    {"WNameMoreData", qltest::kKeyCodeGeneratorW, kName, RegistryCall::Read,
     ql::platform::kRegistryMoreData, 0},
    {"WKTRKeyAccessDenied", qltest::kKeyCodeGeneratorWKTR, kName, RegistryCall::OpenKey,
     kRegistryAccessDenied, 1},
    {"WKTRNameAccessDenied", qltest::kKeyCodeGeneratorWKTR, kName, RegistryCall::Read,
     kRegistryAccessDenied, 1},
    {"WKTRNameNotFound", qltest::kKeyCodeGeneratorWKTR, kName, RegistryCall::Read,
     ql::platform::kRegistryNotFound, 1},
    {"WPQKeyAccessDenied", qltest::kKeyCodeGeneratorWPQ, kName, RegistryCall::OpenKey,
     kRegistryAccessDenied, 2},
    {"WPQNameSizeQueryAccessDenied", qltest::kKeyCodeGeneratorWPQ, kName, RegistryCall::SizeQuery,
     kRegistryAccessDenied, 2},
    {"WPQNameSizeQueryNotFound", qltest::kKeyCodeGeneratorWPQ, kName, RegistryCall::SizeQuery,
     ql::platform::kRegistryNotFound, 2},
    // The value grew between the size query and the read: the read no
    // longer fits the buffer sized for it.
    {"WPQNameGrewBeforeTheRead", qltest::kKeyCodeGeneratorWPQ, kName, RegistryCall::Read,
     ql::platform::kRegistryMoreData, 2},
    {"WPQNameAccessDeniedAtTheRead", qltest::kKeyCodeGeneratorWPQ, kName, RegistryCall::Read,
     kRegistryAccessDenied, 2},
    // WPQ reads the install path the growing way too.
    {"InstallPathSizeQueryAccessDeniedForWPQ", qltest::kKeyCurrentVersion, kInstallPath,
     RegistryCall::SizeQuery, kRegistryAccessDenied, 2},
};

class RegistryFaultTest : public ::testing::TestWithParam<RegistryFault> {
protected:
    void SetUp() override {
        registry.RegisterCodeGenerators();
        fakes.Reset();
        g_fault = &GetParam();
        g_next = platform.Saved();
        g_openKeys.clear();
        g_keysOpened = 0;
        g_keysClosed = 0;
        platform.Table().openKey = FaultyOpenKey;
        platform.Table().queryValue = FaultyQueryValue;
        platform.Table().closeKey = CountedCloseKey;
    }
    void TearDown() override { g_fault = nullptr; }

    qltest::TestRegistry registry;
    qltest::Fakes fakes;
    LibraryCounter libraries;
    qltest::PlatformOverride platform;
};

TEST_P(RegistryFaultTest, LoadsWhatWasFoundBeforeTheFaultAndReleasesAll) {
    const RegistryFault& fault = GetParam();
    QLCommunicationCPU* cpu = CommunicationCPUKTR();
    ASSERT_NE(cpu, nullptr);
    EXPECT_EQ(libraries.Loaded(), fault.loaded);
    EXPECT_EQ(g_keysOpened, g_keysClosed) << "a key left open";
    const qltest::FakeLibrary* const inOrder[] = {&fakes.w, &fakes.wktr, &fakes.wpq};
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(inOrder[i]->State().calls[kFakeObjectNew], i < fault.loaded ? 1u : 0u)
            << "library " << i;
    }
    // A library that was not found answers as one that is not loaded; the
    // ones found serve.
    const uint32_t codes[] = {qltest::kCpuCodeW, qltest::kCpuCodeWKTR, qltest::kCpuCodeWPQ};
    for (uint32_t i = 0; i < 3; ++i) {
        DeviceCheckTableMake2(cpu, nullptr, codes[i]);
        uint32_t values[4] = {1, 2, 3, 4};
        const uint32_t result =
            DeviceSequenceConvert(cpu, 0, &values[0], &values[1], &values[2], &values[3], 0, 0);
        EXPECT_EQ(result, i < fault.loaded ? QL_OK : ERR_GENERATOR_NOT_OPEN) << "library " << i;
    }
    DeleteCPU(cpu);
    EXPECT_EQ(libraries.Held(), 0);
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(inOrder[i]->State().calls[kFakeObjectDelete], i < fault.loaded ? 1u : 0u)
            << "library " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, RegistryFaultTest, ::testing::ValuesIn(kRegistryFaults),
                         [](const ::testing::TestParamInfo<RegistryFault>& info) {
                             return info.param.name;
                         });

#if SIZE_MAX <= UINT32_MAX

// A size query that reports a value of 4 GiB: where size_t has 32 bits no
// buffer can be sized for it, so the factory gives no object, and it leaves
// none of the libraries it had loaded before.
int32_t HugeSizeQuery(RegistryKey key, const wchar_t* name, wchar_t* buffer, uint32_t* byteSize) {
    if (buffer == nullptr && std::wcscmp(name, kName) == 0) {
        *byteSize = UINT32_MAX;
        return ql::platform::kRegistrySuccess;
    }
    return g_next.queryValue(key, name, buffer, byteSize);
}

TEST(RegistryValueSize, AValueNoBufferCanHoldGivesNoObject) {
    qltest::TestRegistry registry;
    registry.RegisterCodeGenerators();
    LibraryCounter libraries;
    qltest::PlatformOverride platform;
    g_next = platform.Saved();
    platform.Table().queryValue = HugeSizeQuery;
    EXPECT_EQ(CommunicationCPUKTR(), nullptr);
    EXPECT_EQ(libraries.Loaded(), 2u);
    EXPECT_EQ(libraries.Held(), 0);
}

#endif

// ---------------------------------------------- failing symbol lookups

// The lookup of one name in one library fails, from the moment it is armed.
struct LookupFault {
    LibraryHandle library = nullptr;
    std::string name;
    uint32_t failures = 0;
};
LookupFault g_lookupFault;
std::vector<LibraryHandle> g_loads;

LibraryHandle RecordedLoad(const std::wstring& path) {
    const LibraryHandle library = g_next.loadLibrary(path);
    g_loads.push_back(library);
    return library;
}

void* FaultyFindSymbol(LibraryHandle library, const char* name) {
    if (library == g_lookupFault.library && g_lookupFault.name == name) {
        ++g_lookupFault.failures;
        return nullptr;
    }
    return g_next.findSymbol(library, name);
}

class SymbolLookupFault : public qltest::ModuleTest {
protected:
    void SetUp() override {
        ModuleTest::SetUp();
        g_next = platform.Saved();
        g_lookupFault = LookupFault();
        g_loads.clear();
        platform.Table().loadLibrary = RecordedLoad;
        platform.Table().findSymbol = FaultyFindSymbol;
    }
    // Arms the fault for a library of the standard registration (0 W,
    // 1 WKTR, 2 WPQ) once it is loaded.
    void FailLookup(size_t library, const char* name) {
        ASSERT_LT(library, g_loads.size());
        g_lookupFault.library = g_loads[library];
        g_lookupFault.name = name;
    }
    void Disarm() { g_lookupFault.library = nullptr; }

    qltest::PlatformOverride platform;
};

// A library whose "ObjectNew" cannot be found is unloaded at once, without
// a call into it, and the libraries after it still load.
TEST_F(SymbolLookupFault, ObjectNewMissingAtLoadLeavesTheLibraryAbsent) {
    // The fault is armed by path before the factory runs: WKTR's handle is
    // known once a first load of it has happened, and stays the same
    // while the test's own FakeLibrary keeps it mapped.
    QLCommunicationCPU* probe = NewCpu();
    ASSERT_EQ(g_loads.size(), 3u);
    FailLookup(1, "ObjectNew");
    Release(probe);
    fakes.Reset();
    LibraryCounter libraries;
    QLCommunicationCPU* cpu = NewCpu();
    EXPECT_EQ(g_lookupFault.failures, 1u);
    EXPECT_EQ(libraries.Loaded(), 3u);
    EXPECT_EQ(libraries.Freed(), 1u) << "WKTR is released at once";
    EXPECT_EQ(fakes.wktr.State().calls[kFakeObjectNew], 0u);
    EXPECT_EQ(fakes.wpq.State().calls[kFakeObjectNew], 1u);
    DeviceCheckTableMake2(cpu, nullptr, qltest::kCpuCodeWKTR);
    EXPECT_EQ(fakes.wktr.State().calls[kFakeOpen], 0u);
    uint32_t values[4] = {1, 2, 3, 4};
    EXPECT_EQ(DeviceSequenceConvert(cpu, 0, &values[0], &values[1], &values[2], &values[3], 0, 0),
              ERR_GENERATOR_NOT_OPEN);
    EXPECT_EQ(values[0], 1u);
    Release(cpu);
    EXPECT_EQ(libraries.Held(), 0);
    EXPECT_EQ(fakes.wktr.State().calls[kFakeObjectDelete], 0u);
}

// "ObjectDelete" found at load but not at teardown: the object cannot be
// deleted, and the library is unloaded all the same.
TEST_F(SymbolLookupFault, ObjectDeleteMissingAtTeardownStillUnloads) {
    LibraryCounter libraries;
    QLCommunicationCPU* cpu = NewCpu();
    FailLookup(1, "ObjectDelete");
    Release(cpu);
    EXPECT_EQ(g_lookupFault.failures, 1u);
    EXPECT_EQ(fakes.wktr.State().calls[kFakeObjectDelete], 0u);
    EXPECT_EQ(fakes.w.State().calls[kFakeObjectDelete], 1u);
    EXPECT_EQ(fakes.wpq.State().calls[kFakeObjectDelete], 1u);
    EXPECT_EQ(libraries.Held(), 0);
}

// An entry point that cannot be found is not called; the operation answers
// as for an unsupported entry, and nothing is cached for it: once the
// lookup works again, the same call reaches the library.
TEST_F(SymbolLookupFault, MissingEntryPointIsNotCalledAndNotCached) {
    QLCommunicationCPU* cpu = OpenedCpu(qltest::kCpuCodeWKTR);
    FailLookup(1, "ChangeEDevListToMonitorSequence");
    uint32_t values[4] = {1, 2, 3, 4};
    EXPECT_EQ(DeviceSequenceConvert(cpu, 0, &values[0], &values[1], &values[2], &values[3], 0, 0),
              ERR_NOT_SUPPORTED);
    EXPECT_EQ(values[0], 1u);
    EXPECT_EQ(values[3], 4u);
    EXPECT_EQ(fakes.wktr.State().calls[kFakeChangeEDevListToMonitorSequence], 0u);
    Disarm();
    fakes.wktr.State().seqOut = EDevListEntry{9, 8, 7, 6};
    EXPECT_EQ(DeviceSequenceConvert(cpu, 0, &values[0], &values[1], &values[2], &values[3], 0, 0),
              QL_OK);
    EXPECT_EQ(values[0], 9u);
    EXPECT_EQ(fakes.wktr.State().calls[kFakeChangeEDevListToMonitorSequence], 1u);
}

// "Open" that cannot be found: the table is built, the library is selected
// all the same, and its other entries serve.
TEST_F(SymbolLookupFault, MissingOpenStillSelectsTheLibrary) {
    QLCommunicationCPU* cpu = NewCpu();
    FailLookup(1, "Open");
    const std::vector<uint8_t> list =
        qltest::ParameterList(qltest::ParameterWords({{0x0307, 1, 2}}));
    DeviceCheckTableMake2(cpu, list.data(), qltest::kCpuCodeWKTR);
    EXPECT_EQ(DevicePointTableSizeGet(cpu), 5u * 2 + 4);
    EXPECT_EQ(fakes.wktr.State().calls[kFakeOpen], 0u);
    uint32_t values[4] = {1, 2, 3, 4};
    fakes.wktr.State().seqOut = EDevListEntry{9, 8, 7, 6};
    EXPECT_EQ(DeviceSequenceConvert(cpu, 0, &values[0], &values[1], &values[2], &values[3], 0, 0),
              QL_OK);
    EXPECT_EQ(values[0], 9u);
}

} // namespace
