// Allocation failure at every allocation: of the factory, and of the
// operations that build working strings or arrays.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "CountingAllocator.h"
#include "LibraryCounter.h"
#include "support/TestSupport.h"

namespace {

using qlfault::CountingScope;
using qlfault::InjectedFailure;
using qlfault::LibraryCounter;
using qlfault::LiveAllocations;

// Far more allocations than one call makes: the loops end long before.
constexpr uint64_t kMostAllocations = 20000;

// ------------------------------------------------------------- factory

struct RegistryCase {
    const char* name;
    bool codeGenerators;  // the three fakes registered, or an empty registry
};

class FactoryAllocationFault : public ::testing::TestWithParam<RegistryCase> {
protected:
    void SetUp() override {
        if (GetParam().codeGenerators) registry.RegisterCodeGenerators();
    }
    qltest::TestRegistry registry;
};

// Fails allocation n = 1, 2, ... of the factory until it needs no more.
// Each failure gives a null object or, where the failure was absorbed on
// the way (a registry read that reports it as an error), a working object;
// never a leak, a library left loaded or an exception.
TEST_P(FactoryAllocationFault, FailsCleanlyAtEveryAllocation) {
    uint64_t nullResults = 0;
    uint64_t n = 1;
    for (; n < kMostAllocations; ++n) {
        QLCommunicationCPU* cpu = nullptr;
        bool failed = false;
        {
            LibraryCounter libraries;
            bool threw = false;
            {
                CountingScope scope(n);
                try {
                    cpu = CommunicationCPUKTR();
                } catch (...) {
                    threw = true;
                }
                failed = InjectedFailure();
            }
            EXPECT_FALSE(threw) << "an exception left the factory at allocation " << n;
            if (cpu == nullptr) {
                ++nullResults;
            } else {
                EXPECT_EQ(DevicePointTableSizeGet(cpu), kDevicePointTableInitialSize) << "allocation " << n;
                DeleteCPU(cpu);
            }
            EXPECT_EQ(LiveAllocations(), 0) << "allocation " << n;
            EXPECT_EQ(libraries.Held(), 0) << "allocation " << n;
        }
        if (!failed || HasFailure()) break;
    }
    ASSERT_LT(n, kMostAllocations) << "the factory never succeeded";
    EXPECT_GT(n, 1u) << "the factory allocates nothing";
    EXPECT_GE(nullResults, 1u);
    RecordProperty("factory_allocations", static_cast<int>(n - 1));
}

INSTANTIATE_TEST_SUITE_P(Registries, FactoryAllocationFault,
                         ::testing::Values(RegistryCase{"ThreeCodeGenerators", true},
                                           RegistryCase{"EmptyRegistry", false}),
                         [](const ::testing::TestParamInfo<RegistryCase>& info) { return info.param.name; });

// ---------------------------------------------------------- operations

class OperationAllocationFault : public qltest::ModuleTest {
protected:
    // Runs `call` with allocation n failing, for n = 1, 2, ... until the
    // call needs no more; `check` looks at each outcome and hands back what
    // the answer allocated for the caller. No exception may leave an
    // export, and nothing else may stay allocated.
    template <typename Call, typename Check>
    void AtEveryAllocation(const char* what, Call call, Check check) {
        uint64_t n = 1;
        for (; n < kMostAllocations; ++n) {
            bool failed = false;
            bool threw = false;
            {
                CountingScope scope(n);
                try {
                    call();
                } catch (...) {
                    threw = true;
                }
                failed = InjectedFailure();
            }
            EXPECT_FALSE(threw) << "an exception left " << what << " at allocation " << n;
            check(failed, n);
            const int64_t live = LiveAllocations();
            EXPECT_EQ(live, 0) << what << ", allocation " << n;
            // One report per call is enough.
            if (!failed || threw || live != 0) break;
        }
        ASSERT_LT(n, kMostAllocations) << what;
    }
};

// The entry array of the scan is the one allocation the module reports:
// when it fails, the table holds the end mark alone and the code generator
// is opened with no entries.
TEST_F(OperationAllocationFault, DeviceCheckTableMake2KeepsAWellFormedTable) {
    QLCommunicationCPU* cpu = NewCpu();
    const std::vector<uint8_t> list =
        qltest::ParameterList(qltest::ParameterWords({{0x0307, 1, 2}, {0x1234, 5}, {0x3401, 7}}));
    AtEveryAllocation("DeviceCheckTableMake2", [&] { DeviceCheckTableMake2(cpu, list.data(), qltest::kCpuCodeWKTR); },
                      [&](bool failed, uint64_t n) {
                          const uint32_t size = DevicePointTableSizeGet(cpu);
                          // Entries of 5 and 4 words, then the end mark.
                          EXPECT_TRUE(size == 2 * (5 + 4) + 4 || (failed && size == 4)) << "allocation " << n;
                          std::vector<uint8_t> table(size);
                          DevicePointTableGet(cpu, table.data());
                          const uint8_t endMark[4] = {0xFF, 0xFF, 0xFF, 0xFF};
                          EXPECT_EQ(std::memcmp(table.data() + size - 4, endMark, 4), 0) << "allocation " << n;
                          EXPECT_EQ(fakes.wktr.State().openCount, size == 4 ? 0u : 2u) << "allocation " << n;
                      });
}

TEST_F(OperationAllocationFault, ConversionsFailWithoutExceptionOrLeak) {
    QLCommunicationCPU* cpu = OpenedCpu();
    fakes.wktr.State().edevAnswer.DeviceCode = 0x20;
    fakes.wktr.State().edevAnswer.DeviceNumber = 100;
    fakes.wktr.State().textAnswerLength = 4;
    std::memcpy(fakes.wktr.State().textAnswer, L"D100", 4 * sizeof(wchar_t));

    std::wstring text = L"3\tD100";
    EdevCode edev{};
    int32_t points = 1;
    uint32_t unit = 0;
    uint32_t address = 0;
    void* parameters[6] = {nullptr, &text, &edev, &points, &unit, &address};
    for (uint32_t type : {0u, 1u, 10u, 11u}) {
        ConvertRequest request{type, parameters};
        const std::string name = " type " + std::to_string(type);
        AtEveryAllocation(("DeviceConvert" + name).c_str(), [&] { DeviceConvert(cpu, &request); },
                          [](bool, uint64_t) {});
        AtEveryAllocation(("DeviceConvertEX" + name).c_str(), [&] { DeviceConvertEX(cpu, &request); },
                          [](bool, uint64_t) {});
    }

    std::wstring back = L"before";
    void* toText[6] = {nullptr, &back, &edev, nullptr, nullptr, nullptr};
    ConvertRequest edevToText{kConvertEdevcodeToText, toText};
    AtEveryAllocation("DeviceConvert type 3", [&] { DeviceConvert(cpu, &edevToText); },
                      [&](bool failed, uint64_t n) {
                          EXPECT_TRUE(back == L"D100" || (failed && back == L"before")) << "allocation " << n;
                          back = std::wstring(L"before");  // the answer's memory is the caller's
                      });

    using Check = uint32_t (*)(QLCommunicationCPU*, CheckConvertRequest*);
    const std::pair<const char*, Check> checks[] = {
        {"DeviceCheckConvert", DeviceCheckConvert},
        {"DeviceCheckConvertEX", DeviceCheckConvertEX},
        {"DeviceCheckConvertNoRangeCheck", DeviceCheckConvertNoRangeCheck},
        {"DeviceCheckConvertNoRangeCheckEX", DeviceCheckConvertNoRangeCheckEX}};
    for (const auto& named : checks) {
        const Check check = named.second;
        CheckConvertRequest request{};
        request.DeviceText = L"3\tU3\\G10";
        request.Points = -1;
        request.NormalizedName = L"before";
        AtEveryAllocation(named.first, [&] { check(cpu, &request); },
                          [&](bool failed, uint64_t n) {
                              EXPECT_TRUE(request.NormalizedName != L"before" || failed) << "allocation " << n;
                              request.NormalizedName = std::wstring(L"before");
                          });
    }

    std::wstring sized = L"D100";
    DevCode out{};
    AtEveryAllocation("DeviceSizeCheckConvert", [&] { DeviceSizeCheckConvert(cpu, &sized, &out); },
                      [](bool, uint64_t) {});
}

} // namespace
