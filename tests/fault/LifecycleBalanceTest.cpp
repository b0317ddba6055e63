// Thousands of factory and DeleteCPU cycles: every library loaded is
// unloaded, every object made is deleted, no allocation stays behind, and
// after the last DeleteCPU no code generator is mapped any more.
#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "support/CountingAllocator.h"
#include "LibraryCounter.h"
#include "cpu/QLCommunicationCPUKTR.h"
#include "support/TestSupport.h"

namespace {

using qlfault::LibraryCounter;

// Fewer cycles on Windows only because each load is slow under Wine. The
// DLLs are linked with the win32 threads model's runtime, which keeps no
// TLS index once a DLL is freed (winpthreads, which the posix model links
// in, kept one per load, and after about 1085 loads the process aborted
// with status 3); library_cycle_tests loads the module and the reference
// code generator 3000 times each.
#if defined(_WIN32)
constexpr int kCycles = 1000; // each load is slow under Wine
#else
constexpr int kCycles = 3000;
#endif

std::wstring FakePath(const wchar_t* baseName) {
    return qltest::ExecutableDirectory() + L"CodeGenerator" + qltest::PathSeparator() +
           qltest::LibraryFileName(baseName);
}

// One host session: build, open, convert, read a table, release.
void Cycle(uint32_t cpuCode, const std::vector<uint8_t>& list) {
    QLCommunicationCPU* cpu = CommunicationCPUKTR();
    ASSERT_NE(cpu, nullptr);
    DeviceCheckTableMake2(cpu, list.data(), cpuCode);
    qltext::Text text(L"1\tD100");
    EdevCode edev{};
    int32_t points = 4;
    uint32_t unit = 0;
    uint32_t address = 0;
    qltext::ConvertCall request(kConvertTextToEdevcode, text.get(), &edev, &points, &unit,
                                &address);
    DeviceConvert(cpu, request.get());
    qltext::CheckRequest check(L"U3\\G10", -1);
    DeviceCheckConvert(cpu, check.get());
    uint32_t values[4] = {1, 2, 3, 4};
    DeviceSequenceConvert(cpu, 0, &values[0], &values[1], &values[2], &values[3], 0, 0);
    DeleteCPU(cpu);
}

TEST(LifecycleBalance, EveryLibraryObjectAndAllocationIsReleased) {
    const wchar_t* const names[] = {L"FakeGenW", L"FakeGenWKTR", L"FakeGenWPQ"};
    for (const wchar_t* name : names) {
        ASSERT_FALSE(LibraryCounter::Resident(FakePath(name)))
            << "a code generator is loaded before the test";
    }
    qltest::TestRegistry registry;
    registry.RegisterCodeGenerators();
    const std::vector<uint8_t> list =
        qltest::ParameterList(qltest::ParameterWords({{0x0307, 1, 2}, {0x3900, 3}}));
    const uint32_t codes[] = {qltest::kCpuCodeW, qltest::kCpuCodeWKTR, qltest::kCpuCodeWPQ};
    LibraryCounter libraries;
    {
        qlalloc::CountingScope scope;
        for (int i = 0; i < kCycles; ++i) {
            Cycle(codes[i % 3], list);
            if (HasFatalFailure()) return;
        }
    }
    EXPECT_EQ(libraries.Loaded(), 3u * kCycles);
    EXPECT_EQ(libraries.Held(), 0);
    EXPECT_EQ(qlalloc::LiveAllocations(), 0);
    for (const wchar_t* name : names) {
        EXPECT_FALSE(LibraryCounter::Resident(FakePath(name)))
            << "still loaded after the last DeleteCPU";
    }
}

// Several objects alive at once, released in another order than made.
TEST(LifecycleBalance, InterleavedObjectsShareNoLibraryHandle) {
    qltest::TestRegistry registry;
    registry.RegisterCodeGenerators();
    LibraryCounter libraries;
    std::vector<QLCommunicationCPU*> cpus;
    for (int i = 0; i < 16; ++i) {
        cpus.push_back(CommunicationCPUKTR());
        ASSERT_NE(cpus.back(), nullptr);
        DeviceCheckTableMake2(cpus.back(), nullptr, qltest::kCpuCodeWKTR);
    }
    EXPECT_EQ(libraries.Loaded(), 16u * 3);
    for (size_t i = 0; i < cpus.size(); i += 2) DeleteCPU(cpus[i]);
    EXPECT_EQ(libraries.Held(), 8 * 3);
    // Still mapped while objects hold it: the probe of the checks after the
    // last DeleteCPU does see a loaded library.
    EXPECT_TRUE(LibraryCounter::Resident(FakePath(L"FakeGenWKTR")));
    for (size_t i = 1; i < cpus.size(); i += 2) DeleteCPU(cpus[i]);
    EXPECT_EQ(libraries.Held(), 0);
    EXPECT_FALSE(LibraryCounter::Resident(FakePath(L"FakeGenWKTR")));
}

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wattributes"
#endif
typedef void(QLCPU_MEMBER_CALL* DestroyEntry)(QLCommunicationCPU* cpu, uint32_t flags);
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
// The flag a host passes to slot 0 to have the object released: the
// interface's value, not the module's constant for it.
constexpr uint32_t kHostReleaseFlag = 1;

// Slot 0 of the object's table called as a host calls it, with flag 1:
// the object and everything it holds go back to the heap (counted, not
// inferred from the code generator calls its destructor makes).
TEST(LifecycleBalance, SlotZeroWithFlagOneReleasesTheObjectAndAllItHolds) {
    qltest::TestRegistry registry;
    registry.RegisterCodeGenerators();
    const std::vector<uint8_t> list =
        qltest::ParameterList(qltest::ParameterWords({{0x0307, 1, 2}}));
    LibraryCounter libraries;
    qlalloc::CountingScope scope;
    QLCommunicationCPU* cpu = CommunicationCPUKTR();
    ASSERT_NE(cpu, nullptr);
    DeviceCheckTableMake2(cpu, list.data(), qltest::kCpuCodeWKTR);
    ASSERT_GT(qlalloc::LiveAllocations(), 0);

    void* const* table = *reinterpret_cast<void* const* const*>(cpu);
    reinterpret_cast<DestroyEntry>(table[0])(cpu, kHostReleaseFlag);

    EXPECT_EQ(qlalloc::LiveAllocations(), 0);
    EXPECT_EQ(libraries.Held(), 0);
}

// Destroy without its release flag runs the destructor and leaves the
// memory to its owner: an object made in storage of the caller's releases
// its code generators and hands nothing of that storage to operator delete.
// The root class's own Destroy (a CPU type that does not replace it) keeps
// the same rule.
class BareCpu final : public QLCommunicationCPU {};

TEST(LifecycleBalance, DestroyWithoutReleaseKeepsTheCallersMemory) {
    qltest::TestRegistry registry;
    registry.RegisterCodeGenerators();
    LibraryCounter libraries;
    {
        alignas(QLCommunicationCPUKTR) unsigned char storage[sizeof(QLCommunicationCPUKTR)];
        QLCommunicationCPU* cpu = new (storage) QLCommunicationCPUKTR;
        EXPECT_EQ(libraries.Loaded(), 3u);
        qlalloc::WatchForeignMemory(storage, sizeof storage);
        cpu->Destroy(0);
        qlalloc::StopWatchingForeignMemory();
        EXPECT_EQ(qlalloc::ForeignReleases(), 0u);
        EXPECT_EQ(libraries.Held(), 0);
    }
    {
        alignas(BareCpu) unsigned char storage[sizeof(BareCpu)];
        QLCommunicationCPU* cpu = new (storage) BareCpu;
        qlalloc::WatchForeignMemory(storage, sizeof storage);
        cpu->Destroy(0);
        qlalloc::StopWatchingForeignMemory();
        EXPECT_EQ(qlalloc::ForeignReleases(), 0u);
    }
    {
        qlalloc::CountingScope scope;
        QLCommunicationCPU* cpu = new BareCpu;
        cpu->Destroy(QLCommunicationCPU::kDestroyRelease);
        EXPECT_EQ(qlalloc::LiveAllocations(), 0) << "the release flag frees the object";
    }
}

} // namespace
