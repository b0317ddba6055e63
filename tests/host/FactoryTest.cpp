// The factory and DeleteCPU, and what a fresh CPU object answers.
#include <array>
#include <cstring>

#include "support/TestSupport.h"

namespace {

using qltest::kCpuCodeWKTR;
using qltest::ModuleTest;
using qltest::ParameterList;
using qltest::ParameterWords;

using PointTable = std::array<uint8_t, kDevicePointTableDataSize>;

// What DevicePointTableGet copies out, behind a filler that shows how far
// it wrote.
PointTable PointTableOf(QLCommunicationCPU* cpu) {
    PointTable table;
    table.fill(0xCC);
    // The call takes no length, so the array must be large enough for whatever is copied out.
    DevicePointTableGet(cpu, table.data());
    return table;
}

// All the table's data, as its address shows it.
PointTable PointTableDataOf(QLCommunicationCPU* cpu) {
    void* address = nullptr;
    PointTable table{};
    if (DevicePointTableAddressGet(cpu, &address) == QL_OK && address != nullptr) {
        // Copies the bytes instead of keeping the address: a later comparison through the same
        // address would compare the table with itself.
        std::memcpy(table.data(), address, table.size());
    } else {
        // A failed call must not look like an empty table. Left at zero, the result would equal
        // PointTable{} and the tests for a fresh object would pass wrongly.
        table.fill(0xCC);
    }
    return table;
}

// A call that reaches the selected code generator, if there is one.
uint32_t SequenceThrough(QLCommunicationCPU* cpu) {
    uint32_t values[4] = {1, 2, 3, 4};
    return DeviceSequenceConvert(cpu, 0, &values[0], &values[1], &values[2], &values[3], 0, 0);
}

using FactoryTest = ModuleTest;

TEST_F(FactoryTest, DeleteCpuOfNullDoesNothing) {
    DeleteCPU(nullptr);
    EXPECT_EQ(fakes.log.count, 0u);
}

TEST_F(FactoryTest, FreshObjectAnswersWithoutInitialisation) {
    QLCommunicationCPU* const cpu = NewCpu();
    ASSERT_NE(cpu, nullptr);
    // The size is already the initial one before any table is made, while the data behind it is
    // still all zero.
    EXPECT_EQ(DevicePointTableSizeGet(cpu), kDevicePointTableInitialSize);
    EXPECT_EQ(PointTableDataOf(cpu), PointTable{});
}

TEST_F(FactoryTest, ObjectComesWithTheLoadedCodeGenerators) {
    QLCommunicationCPU* const cpu = NewCpu();
    ASSERT_NE(cpu, nullptr);
    // Creating the CPU object creates one object in each of the three libraries, before any CPU
    // code is selected.
    EXPECT_EQ(fakes.w.State().calls[kFakeObjectNew], 1u);
    EXPECT_EQ(fakes.wktr.State().calls[kFakeObjectNew], 1u);
    EXPECT_EQ(fakes.wpq.State().calls[kFakeObjectNew], 1u);
    // Released inside the test so that the delete counts can be checked while the fakes are still
    // at hand.
    Release(cpu);
    EXPECT_EQ(fakes.w.State().calls[kFakeObjectDelete], 1u);
    EXPECT_EQ(fakes.wktr.State().calls[kFakeObjectDelete], 1u);
    EXPECT_EQ(fakes.wpq.State().calls[kFakeObjectDelete], 1u);
}

TEST_F(FactoryTest, DeviceCheckTableMakeChangesNothing) {
    // An opened CPU has a code generator selected, so a stray call would have somewhere to go and
    // would be logged.
    QLCommunicationCPU* const cpu = OpenedCpu(kCpuCodeWKTR);
    ASSERT_NE(cpu, nullptr);
    const uint32_t sizeBefore = DevicePointTableSizeGet(cpu);
    // The table is captured both ways, as copied out and as seen through its address, since a
    // change could show in one view and not in the other.
    const PointTable tableBefore = PointTableOf(cpu);
    const PointTable dataBefore = PointTableDataOf(cpu);
    // Read after opening, which itself calls the code generator; the check below is for no further
    // calls.
    const uint32_t callsBefore = fakes.log.count;
    const uint32_t values[][4] = {{0, 0, 0, 0},
                                  {1, 2, 3, 4},
                                  {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu},
                                  {kCpuCodeWKTR, 0x1011, 0x300, 364}};
    // The state before the first round is the reference for all four rounds, so a small change
    // that builds up over several calls is caught too.
    for (const auto& v : values) {
        DeviceCheckTableMake(cpu, v[0], v[1], v[2], v[3]);
        EXPECT_EQ(DevicePointTableSizeGet(cpu), sizeBefore);
        EXPECT_EQ(PointTableOf(cpu), tableBefore);
        EXPECT_EQ(PointTableDataOf(cpu), dataBefore);
    }
    EXPECT_EQ(fakes.log.count, callsBefore) << "no code generator call expected";
}

// An empty registry: no library is loaded, and the object still works as
// one without a selected code generator.
TEST_F(FactoryTest, ReturnsAnObjectWhenNoCodeGeneratorIsRegistered) {
    // Must come before NewCpu, because the code generators' objects are created together with the
    // CPU object.
    registry.Clear();
    QLCommunicationCPU* const cpu = NewCpu();
    ASSERT_NE(cpu, nullptr);
    EXPECT_EQ(DevicePointTableSizeGet(cpu), kDevicePointTableInitialSize);
    const std::vector<uint8_t> list = ParameterList({});
    // Asks for a CPU code that no loaded library can serve. The result is not checked here; the
    // next call shows that nothing got selected.
    DeviceCheckTableMake2(cpu, list.data(), kCpuCodeWKTR);
    EXPECT_EQ(SequenceThrough(cpu), ERR_GENERATOR_NOT_OPEN);
    // Released before the log is read, so a delete call to a code generator would be counted as
    // well.
    Release(cpu);
    EXPECT_EQ(fakes.log.count, 0u) << "a code generator was called";
}

TEST_F(FactoryTest, ReturnsAnObjectWhenTheLibrariesAreMissing) {
    // Unlike the empty registry, names are registered here but cannot be loaded. The outcome has
    // to be the same: a working object with nothing selected.
    registry.RegisterCodeGenerators(L"NoSuchLibraryW", L"NoSuchLibraryWKTR", L"NoSuchLibraryWPQ");
    QLCommunicationCPU* const cpu = NewCpu();
    ASSERT_NE(cpu, nullptr);
    EXPECT_EQ(DevicePointTableSizeGet(cpu), kDevicePointTableInitialSize);
    EXPECT_EQ(SequenceThrough(cpu), ERR_GENERATOR_NOT_OPEN);
    EXPECT_EQ(fakes.log.count, 0u);
}

TEST_F(FactoryTest, ObjectsAreIndependent) {
    // Both objects are alive at once, so state shared between them would show in the second after
    // the first is opened.
    QLCommunicationCPU* const first = NewCpu();
    QLCommunicationCPU* const second = NewCpu();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first, second);

    const std::vector<uint8_t> list = ParameterList(ParameterWords({{0x0307, 1, 2}}));
    DeviceCheckTableMake2(first, list.data(), kCpuCodeWKTR);
    // Both objects use the same fake, so a count of one means that opening the first did not open
    // the second as well.
    EXPECT_EQ(fakes.wktr.State().calls[kFakeOpen], 1u);

    // The second object keeps its own table and has no library selected.
    EXPECT_EQ(DevicePointTableSizeGet(second), kDevicePointTableInitialSize);
    EXPECT_EQ(PointTableDataOf(second), PointTable{});
    // The log is shared too and already holds the calls made for the first object, so the second
    // is measured from this point.
    const uint32_t callsBefore = fakes.log.count;
    EXPECT_EQ(SequenceThrough(second), ERR_GENERATOR_NOT_OPEN);
    EXPECT_EQ(fakes.log.count, callsBefore) << "the second object called a code generator";

    // Releasing the opened object leaves the other usable.
    Release(first);
    EXPECT_EQ(DevicePointTableSizeGet(second), kDevicePointTableInitialSize);
}

} // namespace
