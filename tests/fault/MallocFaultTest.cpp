// malloc failing at each of its calls: inside the factory (the C++ library,
// the registry file's reading, the dynamic loader), in a code generator's
// task memory and in a host text's own allocator. Linux builds without
// sanitizers only (see FailingMalloc.h).
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "support/CountingAllocator.h"
#include "FailingMalloc.h"
#include "LibraryCounter.h"
#include "support/PlatformOverride.h"
#include "support/TestSupport.h"

namespace {

using qlfault::FailingMallocScope;
using qlfault::LibraryCounter;
using qlfault::MallocFailed;

constexpr uint64_t kMostCalls = 20000;

class MallocFault : public qltest::ModuleTest {
protected:
    void SetUp() override {
        if (!qlfault::MallocCanFail()) GTEST_SKIP() << "malloc is not replaced in this build";
        ModuleTest::SetUp();
    }

    // Runs `call` with malloc call n failing, n = 1, 2, ... until the call
    // makes no more; `check` looks at each outcome.
    template <typename Call, typename Check>
    void AtEveryMallocCall(const char* what, Call call, Check check) {
        uint64_t n = 1;
        for (; n < kMostCalls; ++n) {
            bool failed = false;
            {
                FailingMallocScope scope(n);
                call();
                failed = MallocFailed();
            }
            check(failed, n);
            if (!failed || HasFailure()) break;
        }
        ASSERT_LT(n, kMostCalls) << what;
        EXPECT_GE(n - 1, 1u) << what << ": no malloc call failed";
        RecordProperty(what, static_cast<int>(n - 1));
    }
};

// The factory gives a null object or a working one, loads no library that
// it does not release, and leaves no allocation of its own behind.
TEST_F(MallocFault, FactoryFailsCleanlyAtEveryCall) {
    // A registry file that no factory of the process has read, so that its
    // parse (kept on the C heap) runs within the sweep rather than coming
    // from the cache of parsed files.
    registry.SetString(L"SOFTWARE\\QUENDRAVIL\\Quorvalink\\MallocFault", L"Sweep",
                       L"FactoryFailsCleanlyAtEveryCall");
    LibraryCounter libraries;
    QLCommunicationCPU* cpu = nullptr;
    AtEveryMallocCall(
        "factory_malloc_calls",
        [&] {
            qlalloc::StartCounting();
            cpu = CommunicationCPUKTR();
        },
        [&](bool, uint64_t n) {
            if (cpu != nullptr) {
                EXPECT_EQ(DevicePointTableSizeGet(cpu), kDevicePointTableInitialSize)
                    << "call " << n;
                DeleteCPU(cpu);
            }
            qlalloc::StopCounting();
            EXPECT_EQ(qlalloc::LiveAllocations(), 0) << "call " << n;
            EXPECT_EQ(libraries.Held(), 0) << "call " << n;
        });
}

std::vector<void*> g_freed;
void (*g_free)(void*) = nullptr;
void WatchedFree(void* memory) {
    g_freed.push_back(memory);
    g_free(memory);
}

// The code generator's task memory cannot be had: it reports success
// without a buffer, and the answer is the default NOP code, kept; nothing
// is freed that was not handed out. Whatever else malloc serves during the
// call (the dynamic loader's symbol lookup) fails in turn on the way.
TEST_F(MallocFault, NopCodeWithoutTaskMemoryIsTheDefault) {
    qltest::PlatformOverride platform;
    g_free = platform.Saved().freeTaskMemory;
    platform.Table().freeTaskMemory = WatchedFree;
    g_freed.reserve(4); // the hook itself allocates nothing while watched
    const uint8_t code[4] = {0x12, 0x34, 0x56, 0x78};
    FakeState& gen = fakes.wktr.State();
    bool withoutMemory = false;
    uint64_t n = 1;
    for (; n < kMostCalls; ++n) {
        QLCommunicationCPU* cpu = OpenedCpu();
        std::memcpy(gen.mcodeBytes, code, sizeof code);
        gen.lastMcodeBuffer = nullptr;
        g_freed.clear();
        uint32_t answer = 0;
        bool failed = false;
        {
            FailingMallocScope scope(n);
            answer = GetNopCodeData(cpu);
            failed = MallocFailed();
        }
        if (gen.lastMcodeBuffer == nullptr) {
            withoutMemory = true;
            EXPECT_EQ(answer, 0xE040u) << "call " << n;
            EXPECT_TRUE(g_freed.empty()) << "call " << n;
            EXPECT_EQ(GetNopCodeData(cpu), 0xE040u) << "the default is kept, call " << n;
        } else {
            EXPECT_EQ(answer, 0x78563412u) << "call " << n;
            EXPECT_EQ(g_freed, std::vector<void*>{gen.lastMcodeBuffer}) << "call " << n;
        }
        Release(cpu);
        if (!failed || HasFailure()) break;
    }
    ASSERT_LT(n, kMostCalls);
    EXPECT_TRUE(withoutMemory) << "the task memory never failed";
}

// The host's text grows through its own allocator (malloc here): when that
// fails, the record's text is refused with ERR_DEVICE_NAME and the host's
// text keeps its value.
TEST_F(MallocFault, RecordToTextKeepsTheHostTextWhenItCannotGrow) {
    QLCommunicationCPU* cpu = OpenedCpu();
    fakes.wktr.State().textAnswerLength = 12;
    std::memcpy(fakes.wktr.State().textAnswer, L"U3\\G10000000", 12 * sizeof(wchar_t));
    qltext::Text text(L"D0");
    EdevCode edev{};
    qltext::ConvertCall request(kConvertEdevcodeToText, text.get(), &edev);
    uint32_t result = 0;
    AtEveryMallocCall(
        "record_to_text", [&] { result = DeviceConvert(cpu, request.get()); },
        [&](bool failed, uint64_t n) {
            if (failed) {
                EXPECT_EQ(result, ERR_DEVICE_NAME) << "call " << n;
                EXPECT_EQ(text, L"D0") << "call " << n;
            } else {
                EXPECT_EQ(result, QL_OK) << "call " << n;
                EXPECT_EQ(text, L"U3\\G10000000") << "call " << n;
            }
            text.assign(L"D0");
        });
}

} // namespace
