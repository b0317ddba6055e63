// ParameterListScan in process: its outputs before anything is found, lists
// that pick nothing, and an entry array that cannot be allocated.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "cpu/QLCommunicationCPUKTR.h"
#include "support/TestSupport.h"

namespace {

// While set, the next nothrow array allocation of this program fails.
bool failNextNothrowArray = false;

} // namespace

// Replaces the nothrow array allocation for the whole program; it behaves as
// the standard one until a test asks for one failure.
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    if (failNextNothrowArray) {
        failNextNothrowArray = false;
        return nullptr;
    }
    try {
        return ::operator new[](size);
    } catch (...) {
        return nullptr;
    }
}

namespace {

using namespace qltest;

class ScanCpu final : public QLCommunicationCPUKTR {};

class ParameterListScanTest : public ::testing::Test {
protected:
    void SetUp() override {
        registry.RegisterCodeGenerators();
        fakes.Reset();
        cpu = std::make_unique<ScanCpu>();
    }
    void TearDown() override {
        cpu.reset();
        failNextNothrowArray = false;
    }

    TestRegistry registry;
    Fakes fakes;
    std::unique_ptr<ScanCpu> cpu;
    // A listed entry of 4 words.
    const std::vector<uint16_t> words = ParameterWords({{0x0307, 1}});
    uint32_t count = 0xCCCCCCCCu;
    const uint16_t** entries = reinterpret_cast<const uint16_t**>(uintptr_t{0xBAD0});
};

TEST_F(ParameterListScanTest, OutputsAreClearedBeforeAnythingIsRead) {
    EXPECT_EQ(cpu->ParameterListScan(0, nullptr, &count, &entries), QL_OK);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(entries, nullptr);
}

// Lists that pick nothing succeed without an array: an unlisted code, a
// single word (no whole length), an entry too short to hold its code.
TEST_F(ParameterListScanTest, AListThatPicksNothingSucceedsWithoutAnArray) {
    const std::vector<uint16_t> lists[] = {
        ParameterWords({{0x1234, 1}}), {0x0001}, {0x0002, 0x0000}};
    for (const std::vector<uint16_t>& list : lists) {
        SCOPED_TRACE(list.size());
        EXPECT_EQ(cpu->ParameterListScan(static_cast<uint32_t>(list.size()), list.data(), &count,
                                         &entries),
                  QL_OK);
        EXPECT_EQ(count, 0u);
        EXPECT_EQ(entries, nullptr);
    }
}

// A last word that cannot hold a length ends the scan without being read
// past: the list lies in a block of exactly its words (a sanitizer build
// sees any read beyond them).
TEST_F(ParameterListScanTest, ALastLoneWordEndsTheScan) {
    const std::size_t size = words.size() + 1;
    const std::unique_ptr<uint16_t[]> list(new uint16_t[size]);
    std::copy(words.begin(), words.end(), list.get());
    list[size - 1] = 0x0001;
    EXPECT_EQ(cpu->ParameterListScan(static_cast<uint32_t>(size), list.get(), &count, &entries),
              QL_OK);
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(entries[0], list.get());
    delete[] entries;
}

TEST_F(ParameterListScanTest, AnArrayThatCannotBeAllocatedIsReported) {
    failNextNothrowArray = true;
    EXPECT_EQ(
        cpu->ParameterListScan(static_cast<uint32_t>(words.size()), words.data(), &count, &entries),
        ERR_OUT_OF_MEMORY);
    EXPECT_FALSE(failNextNothrowArray);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(entries, nullptr);

    // The next scan allocates again.
    EXPECT_EQ(
        cpu->ParameterListScan(static_cast<uint32_t>(words.size()), words.data(), &count, &entries),
        QL_OK);
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(entries[0], words.data());
    delete[] entries;
}

TEST_F(ParameterListScanTest, TableIsBuiltEmptyWhenTheArrayCannotBeAllocated) {
    const std::vector<uint8_t> list = ParameterList(words);
    failNextNothrowArray = true;
    cpu->DeviceCheckTableMake2(list.data(), kCpuCodeWKTR);
    EXPECT_FALSE(failNextNothrowArray);

    EXPECT_EQ(cpu->DevicePointTableSizeGet(), 4u);
    const FakeState& opened = fakes.wktr.State();
    EXPECT_EQ(opened.calls[kFakeOpen], 1u);
    EXPECT_EQ(opened.openCount, 0u);
    EXPECT_TRUE(opened.openEntriesNull);
}

} // namespace
