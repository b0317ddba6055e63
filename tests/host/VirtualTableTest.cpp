// The table of virtual operations as a host reaches it: by position, with
// plain entry addresses called in the platform's member convention.
#include <cstring>
#include <vector>

#include "support/TestSupport.h"

namespace {

using qltest::kCpuCodeWKTR;
using qltest::ModuleTest;
using qltest::ParameterWords;

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wattributes"
#endif
// Entry types for the table slots. A plain function pointer has no implicit object, so the object
// is spelled out as the first parameter, and QLCPU_MEMBER_CALL makes the call pass it the way a
// member call does. A signature that differs from the real entry still compiles, because EntryOf
// casts without checking.
typedef void(QLCPU_MEMBER_CALL* DestroyEntry)(QLCommunicationCPU* cpu, uint32_t flags);
typedef uint32_t(QLCPU_MEMBER_CALL* SizeGetEntry)(QLCommunicationCPU* cpu);
typedef uint32_t(QLCPU_MEMBER_CALL* AddressGetEntry)(QLCommunicationCPU* cpu, void** address);
typedef uint32_t(QLCPU_MEMBER_CALL* SetCpuDataEntry)(QLCommunicationCPU* cpu, uint32_t selector,
                                                     uint8_t* answer);
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

// Zero-based positions in the table, not byte offsets. They must follow the order of the virtual
// operations, so inserting or moving one there shifts these numbers.
constexpr unsigned kSlotDestroy = 0;
constexpr unsigned kSlotDevicePointTableSizeGet = 8;
constexpr unsigned kSlotDevicePointTableAddressGet = 9;
constexpr unsigned kSlotSetCpuData = 17;
// Flag of slot 0: also release the object's memory.
constexpr uint32_t kDestroyRelease = 1;

// Relies on the object starting with a pointer to its table: the first dereference fetches that
// pointer, the index picks the entry. Neither the slot's range nor its match with Entry is
// checked, so the caller must pair them correctly.
template <typename Entry>
Entry EntryOf(QLCommunicationCPU* cpu, unsigned slot) {
    void* const* table = *reinterpret_cast<void* const* const*>(cpu);
    return reinterpret_cast<Entry>(table[slot]);
}

// The bytes of a parameter block: its words, little-endian.
std::vector<uint8_t> BlockBytes(const std::vector<uint16_t>& words) {
    std::vector<uint8_t> bytes;
    for (const uint16_t word : words) {
        // Low byte first: 0x3401 becomes 0x01, 0x34, whatever the byte order of the host.
        bytes.push_back(static_cast<uint8_t>(word & 0xFF));
        bytes.push_back(static_cast<uint8_t>(word >> 8));
    }
    return bytes;
}

// Copies count bytes from the address the export hands out. The count must not exceed the table's
// size, since nothing here bounds the read. A null address gives an empty vector, so a comparison
// fails instead of crashing.
std::vector<uint8_t> PointTableData(QLCommunicationCPU* cpu, size_t count) {
    void* address = nullptr;
    EXPECT_EQ(DevicePointTableAddressGet(cpu, &address), QL_OK);
    const auto* data = static_cast<const uint8_t*>(address);
    return data == nullptr ? std::vector<uint8_t>() : std::vector<uint8_t>(data, data + count);
}

using VirtualTableTest = ModuleTest;

TEST_F(VirtualTableTest, TableEntriesAnswerAsTheExports) {
    QLCommunicationCPU* const cpu = NewCpu();
    ASSERT_NE(cpu, nullptr);
    // The object is named twice: once to find the table, once as the object the entry works on.
    EXPECT_EQ(EntryOf<SizeGetEntry>(cpu, kSlotDevicePointTableSizeGet)(cpu),
              kDevicePointTableInitialSize);

    void* fromTable = nullptr;
    void* fromExport = nullptr;
    EXPECT_EQ(EntryOf<AddressGetEntry>(cpu, kSlotDevicePointTableAddressGet)(cpu, &fromTable),
              QL_OK);
    EXPECT_EQ(DevicePointTableAddressGet(cpu, &fromExport), QL_OK);
    // Without this check two null addresses would pass as equal below.
    EXPECT_NE(fromTable, nullptr);
    EXPECT_EQ(fromTable, fromExport);

    uint8_t block[kSetCpuDataBlockSize] = {};
    EXPECT_EQ(EntryOf<SetCpuDataEntry>(cpu, kSlotSetCpuData)(cpu, kSetCpuDataSeries, block), QL_OK);
    // Four bytes, so the terminating zero is compared along with the three letters.
    EXPECT_EQ(std::memcmp(block, "KTR", 4), 0);
}

TEST_F(VirtualTableTest, ParameterBlockSetStoresTheBlockAndPassesItsEntries) {
    QLCommunicationCPU* const cpu = OpenedCpu(kCpuCodeWKTR);
    ASSERT_NE(cpu, nullptr);
    // A listed entry (0x3401) and one that is not (0x1234), 5 words each.
    const std::vector<uint8_t> block =
        BlockBytes(ParameterWords({{0x3401, 0xAAAA, 0xBBBB}, {0x1234, 0xCCCC, 0xDDDD}}));
    // Two entries of 5 words at 2 bytes each: 2 * 5 * 2 = 20.
    ASSERT_EQ(block.size(), 20u);

    QLCallParameterBlockSet(cpu, block.data(), static_cast<int32_t>(block.size()), 0xDEAD, 0xBEEF);

    EXPECT_EQ(DevicePointTableSizeGet(cpu), block.size());
    EXPECT_EQ(PointTableData(cpu, block.size()), block);
    const FakeState& wktr = fakes.wktr.State();
    // Fatal on mismatch, because the checks below read what this call recorded.
    ASSERT_EQ(wktr.calls[kFakeSetParameterBlock], 1u);
    EXPECT_EQ(wktr.lastHandle[kFakeSetParameterBlock], wktr.objectHandle);
    // Two entries went in but one is passed on: 0x3401, the listed one. The stored table above
    // still holds both.
    ASSERT_EQ(wktr.blockCount, 1u);
    // Compares addresses, not contents: the listed entry comes first, so its address is that of
    // the block itself. A pointer into a copy would fail even with equal bytes.
    EXPECT_EQ(static_cast<const void*>(wktr.blockEntries[0]),
              static_cast<const void*>(block.data()))
        << "the entry's address in the caller's block";
}

TEST_F(VirtualTableTest, ParameterBlockSetBeforeOpeningStoresTheBlockOnly) {
    QLCommunicationCPU* const cpu = NewCpu();
    ASSERT_NE(cpu, nullptr);
    const std::vector<uint8_t> block = BlockBytes(ParameterWords({{0x0307, 1, 2}}));
    // Drops whatever creating the object logged, so the zero expected below speaks for the set
    // call alone.
    fakes.log.count = 0;

    QLCallParameterBlockSet(cpu, block.data(), static_cast<int32_t>(block.size()));

    EXPECT_EQ(DevicePointTableSizeGet(cpu), block.size());
    EXPECT_EQ(PointTableData(cpu, block.size()), block);
    EXPECT_EQ(fakes.log.count, 0u) << "no code generator is open";
}

TEST_F(VirtualTableTest, SlotZeroWithFlagOneReleasesTheObject) {
    // Not through NewCpu: the slot itself releases it.
    QLCommunicationCPU* const cpu = CommunicationCPUKTR();
    ASSERT_NE(cpu, nullptr);
    const std::vector<uint8_t> list = qltest::ParameterList({});
    DeviceCheckTableMake2(cpu, list.data(), kCpuCodeWKTR);
    // Cleared after the library is selected, so the log holds only the calls made by the destroy
    // entry.
    fakes.log.count = 0;

    // The object is gone after this call, so the checks below read only the fakes and never cpu.
    EntryOf<DestroyEntry>(cpu, kSlotDestroy)(cpu, kDestroyRelease);

    // Close twice for the selected library, then each object deleted in
    // library order.
    const FakeCall expected[] = {
        {'K', kFakeClose, fakes.wktr.State().objectHandle},
        {'K', kFakeClose, fakes.wktr.State().objectHandle},
        {'W', kFakeObjectDelete, fakes.w.State().objectHandle},
        {'K', kFakeObjectDelete, fakes.wktr.State().objectHandle},
        {'P', kFakeObjectDelete, fakes.wpq.State().objectHandle},
    };
    // Must stop the test on mismatch: the loop runs to the logged count and would otherwise index
    // past the end of expected.
    ASSERT_EQ(fakes.log.count, sizeof expected / sizeof expected[0]);
    for (uint32_t i = 0; i < fakes.log.count; ++i) {
        EXPECT_EQ(fakes.log.calls[i].library, expected[i].library) << "call " << i;
        EXPECT_EQ(fakes.log.calls[i].entry, expected[i].entry) << "call " << i;
        EXPECT_EQ(fakes.log.calls[i].handle, expected[i].handle) << "call " << i;
    }
}

} // namespace
