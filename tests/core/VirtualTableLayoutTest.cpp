// Positions of the virtual operations in the compiled table: entry k must
// be operation k on every build, since hosts call the entries by position.
//
// Under the GCC C++ ABI a pointer to a virtual member function holds
// 1 + the byte offset of its entry in the table, so the position of each
// operation can be read without calling it.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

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

// The positions of operations 0 to 19, which every CPU class has, as class
// C compiles them.
template <typename C>
std::vector<std::ptrdiff_t> RootSlots() {
    return {
        SlotOf(&C::Destroy),
        SlotOf(&C::DeviceConvert),
        SlotOf(&C::RadixConvert),
        SlotOf(&C::DeviceCheckConvert),
        SlotOf(&C::DeviceCheckConvertEX),
        SlotOf(&C::DeviceConvertEX),
        SlotOf(&C::DeviceCheckTableMake2),
        SlotOf(&C::DeviceCheckTableMake),
        SlotOf(&C::DevicePointTableSizeGet),
        SlotOf(&C::DevicePointTableAddressGet),
        SlotOf(&C::DevicePointTableGet),
        SlotOf(&C::WorkDeviceTableMake),
        SlotOf(&C::DeviceSequenceConvert),
        SlotOf(&C::WorkDeviceConvert),
        SlotOf(&C::DeviceSizeCheckConvert),
        SlotOf(&C::WorkDeviceTableRead),
        SlotOf(&C::GetNopCodeData),
        SlotOf(&C::SetCpuData),
        SlotOf(&C::DeviceCheckConvertNoRangeCheck),
        SlotOf(&C::DeviceCheckConvertNoRangeCheckEX),
    };
}

// The root class: operations 0 to 19.
struct Root {
    using Probe = BaseProbe;
    static constexpr std::ptrdiff_t kOperations = 20;
    static std::vector<std::ptrdiff_t> Slots() { return RootSlots<QLCommunicationCPU>(); }
};

// The KTR class: the root's operations, then its own 20 to 30.
struct Ktr {
    using Probe = KtrProbe;
    static constexpr std::ptrdiff_t kOperations = kVirtualOperationCount;
    static std::vector<std::ptrdiff_t> Slots() {
        using K = QLCommunicationCPUKTR;
        std::vector<std::ptrdiff_t> slots = RootSlots<K>();
        for (const std::ptrdiff_t slot : {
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
             }) {
            slots.push_back(slot);
        }
        return slots;
    }
};

template <typename Class>
class VirtualTableLayoutTest : public ::testing::Test {};

// Test names: the class's name.
struct ClassName {
    template <typename Class>
    static std::string GetName(int) {
        return std::is_same_v<Class, Root> ? "Root" : "Ktr";
    }
};

using CpuClasses = ::testing::Types<Root, Ktr>;
TYPED_TEST_SUITE(VirtualTableLayoutTest, CpuClasses, ClassName);

TYPED_TEST(VirtualTableLayoutTest, EveryOperationSitsInItsSlot) {
    const std::vector<std::ptrdiff_t> slots = TypeParam::Slots();
    ASSERT_EQ(static_cast<std::ptrdiff_t>(slots.size()), TypeParam::kOperations);
    for (std::ptrdiff_t k = 0; k < TypeParam::kOperations; ++k) {
        EXPECT_EQ(slots[k], k) << "operation " << k;
    }
}

TYPED_TEST(VirtualTableLayoutTest, TableHoldsExactlyTheOperations) {
    EXPECT_EQ(SlotOf(&TypeParam::Probe::NextSlot), TypeParam::kOperations);
}

TEST(VirtualTableLayout, ParameterBlockSetSitsWhereHostsCallIt) {
    EXPECT_EQ(SlotOf(&QLCommunicationCPUKTR::ParameterBlockSet),
              static_cast<std::ptrdiff_t>(kSlotParameterBlockSet));
}

TEST(VirtualTableLayout, BaseHoldsNothingButTheTable) {
    EXPECT_EQ(sizeof(QLCommunicationCPU), sizeof(void*));
}

} // namespace
