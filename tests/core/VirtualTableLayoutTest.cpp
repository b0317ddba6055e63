// Positions of the virtual operations in the compiled table: entry k must
// be operation k on every build, since hosts call the entries by position.
//
// Under the GCC C++ ABI a pointer to a virtual member function holds
// 1 + the byte offset of its entry in the table, so the position of each
// operation can be read without calling it.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "cpu/QLCommunicationCPUKTR.h"

namespace {

struct MemberPointer {
    std::ptrdiff_t ptr;
    std::ptrdiff_t adj;
};

// The table position of a virtual member function, or -1 for one that is
// not virtual.
template <typename Pointer>
std::ptrdiff_t SlotOf(Pointer member) {
    static_assert(sizeof(Pointer) == sizeof(MemberPointer), "GCC ABI member pointer");
    MemberPointer raw;
    std::memcpy(&raw, &member, sizeof raw);
    EXPECT_EQ(raw.adj, 0);
    if ((raw.ptr & 1) == 0) {
        return -1;
    }
    return (raw.ptr - 1) / static_cast<std::ptrdiff_t>(sizeof(void*));
}

// One virtual operation added behind those of a class takes the first
// position after them: its slot is the class's entry count.
struct KtrProbe : QLCommunicationCPUKTR {
    virtual void NextSlot() {}
};
struct BaseProbe : QLCommunicationCPU {
    virtual void NextSlot() {}
};

using K = QLCommunicationCPUKTR;
using B = QLCommunicationCPU;

TEST(VirtualTableLayoutTest, EveryOperationSitsInItsSlot) {
    const std::ptrdiff_t slots[] = {
        SlotOf(&K::Destroy),
        SlotOf(&K::DeviceConvert),
        SlotOf(&K::RadixConvert),
        SlotOf(&K::DeviceCheckConvert),
        SlotOf(&K::DeviceCheckConvertEX),
        SlotOf(&K::DeviceConvertEX),
        SlotOf(&K::DeviceCheckTableMake2),
        SlotOf(&K::DeviceCheckTableMake),
        SlotOf(&K::DevicePointTableSizeGet),
        SlotOf(&K::DevicePointTableAddressGet),
        SlotOf(&K::DevicePointTableGet),
        SlotOf(&K::WorkDeviceTableMake),
        SlotOf(&K::DeviceSequenceConvert),
        SlotOf(&K::WorkDeviceConvert),
        SlotOf(&K::DeviceSizeCheckConvert),
        SlotOf(&K::WorkDeviceTableRead),
        SlotOf(&K::GetNopCodeData),
        SlotOf(&K::SetCpuData),
        SlotOf(&K::DeviceCheckConvertNoRangeCheck),
        SlotOf(&K::DeviceCheckConvertNoRangeCheckEX),
        SlotOf(&K::ParameterBlockSet),
        SlotOf(&K::ParameterListScan),
        SlotOf(&K::ExtendedFileRegisterConvert),
        SlotOf(&K::TextToEdevcode),
        SlotOf(&K::TextToEdevcodeEX),
        SlotOf(&K::TextToEdevcodeDetail),
        SlotOf(&K::EdevcodeToText),
        SlotOf(&K::DeviceTextSplit),
        SlotOf(&K::TextToEdevcodeNoRangeCheck),
        SlotOf(&K::TextToEdevcodeNoRangeCheckEX),
        SlotOf(&K::TextToEdevcodeDetailNoRangeCheck),
    };
    static_assert(sizeof slots / sizeof slots[0] == kVirtualOperationCount, "one per operation");
    for (std::ptrdiff_t k = 0; k < static_cast<std::ptrdiff_t>(kVirtualOperationCount); ++k) {
        EXPECT_EQ(slots[k], k) << "operation " << k;
    }
    EXPECT_EQ(SlotOf(&K::ParameterBlockSet), static_cast<std::ptrdiff_t>(kSlotParameterBlockSet));
}

TEST(VirtualTableLayoutTest, TableHoldsExactlyTheOperations) {
    EXPECT_EQ(SlotOf(&KtrProbe::NextSlot), static_cast<std::ptrdiff_t>(kVirtualOperationCount));
    EXPECT_EQ(SlotOf(&BaseProbe::NextSlot), 20);
}

TEST(VirtualTableLayoutTest, BaseOperationsSitInTheSameSlots) {
    const std::ptrdiff_t slots[] = {
        SlotOf(&B::Destroy),
        SlotOf(&B::DeviceConvert),
        SlotOf(&B::RadixConvert),
        SlotOf(&B::DeviceCheckConvert),
        SlotOf(&B::DeviceCheckConvertEX),
        SlotOf(&B::DeviceConvertEX),
        SlotOf(&B::DeviceCheckTableMake2),
        SlotOf(&B::DeviceCheckTableMake),
        SlotOf(&B::DevicePointTableSizeGet),
        SlotOf(&B::DevicePointTableAddressGet),
        SlotOf(&B::DevicePointTableGet),
        SlotOf(&B::WorkDeviceTableMake),
        SlotOf(&B::DeviceSequenceConvert),
        SlotOf(&B::WorkDeviceConvert),
        SlotOf(&B::DeviceSizeCheckConvert),
        SlotOf(&B::WorkDeviceTableRead),
        SlotOf(&B::GetNopCodeData),
        SlotOf(&B::SetCpuData),
        SlotOf(&B::DeviceCheckConvertNoRangeCheck),
        SlotOf(&B::DeviceCheckConvertNoRangeCheckEX),
    };
    for (std::ptrdiff_t k = 0; k < 20; ++k) {
        EXPECT_EQ(slots[k], k) << "operation " << k;
    }
}

TEST(VirtualTableLayoutTest, BaseHoldsNothingButTheTable) {
    EXPECT_EQ(sizeof(QLCommunicationCPU), sizeof(void*));
}

}  // namespace
