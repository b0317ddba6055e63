// What a CPU type that implements nothing answers: the defaults of the root
// CPU class, reached through the table of virtual operations.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "cpu/QLCommunicationCPU.h"
#include "support/TestSupport.h"

namespace {

// A CPU class that overrides nothing but its own slot 0, which destroys it.
class PlainCpu final : public QLCommunicationCPU {
public:
    PlainCpu() = default;
    ~PlainCpu() = default;
    void Destroy(uint32_t flags) override {
        // The destructor is run by hand because the memory outlives it unless the flag asks
        // otherwise: with kDestroyRelease the memory goes back to operator delete, without it the
        // caller still owns it.
        this->~PlainCpu();
        if (flags & kDestroyRelease) {
            ::operator delete(this);
        }
    }
};

class BaseDefaultsTest : public ::testing::Test {
protected:
    void SetUp() override {
        cpu_ = new PlainCpu;
        // The raw bytes of the whole object are kept, members of the base class included. This
        // lets TearDown notice a write by any operation that a test has called, even one that
        // reports nothing.
        std::memcpy(objectBefore_, static_cast<const void*>(cpu_), sizeof objectBefore_);
    }
    void TearDown() override {
        // The comparison has to come before Destroy, which ends the object and releases its
        // memory.
        EXPECT_EQ(std::memcmp(objectBefore_, static_cast<const void*>(cpu_), sizeof objectBefore_),
                  0)
            << "a default changed the object";
        cpu_->Destroy(QLCommunicationCPU::kDestroyRelease);
    }
    QLCommunicationCPU* Cpu() const { return cpu_; }

private:
    QLCommunicationCPU* cpu_ = nullptr;
    unsigned char objectBefore_[sizeof(PlainCpu)];
};

// Nonzero, so that a default which merely clears its output is noticed just like one that stores a
// result.
constexpr uint8_t kPattern = 0x5A;

template <size_t N>
bool Untouched(const std::array<uint8_t, N>& bytes) {
    for (const uint8_t b : bytes) {
        if (b != kPattern) {
            return false;
        }
    }
    return true;
}

template <size_t N>
std::array<uint8_t, N> Patterned() {
    std::array<uint8_t, N> bytes;
    bytes.fill(kPattern);
    return bytes;
}

TEST_F(BaseDefaultsTest, RequestOperationsAreNotSupported) {
    QLCommunicationCPU* const cpu = Cpu();
    qltext::Text text(L"D100");
    const QLText textBefore = *text.get();
    EdevCode edev{};
    // The outputs start with nonzero values that differ from each other, so clearing one or
    // storing one in another's place shows in the checks below.
    int32_t points = 1;
    uint32_t unit = 7, address = 9;
    qltext::ConvertCall request(kConvertTextToEdevcode, text.get(), &edev, &points, &unit,
                                &address);
    EXPECT_EQ(cpu->DeviceConvert(request.get()), ERR_NOT_SUPPORTED);
    EXPECT_EQ(cpu->DeviceConvertEX(request.get()), ERR_NOT_SUPPORTED);
    EXPECT_EQ(text, L"D100");
    // The characters were compared above. Comparing the bytes of the QLText as well finds a change
    // to the descriptor that leaves the characters equal.
    EXPECT_EQ(std::memcmp(text.get(), &textBefore, sizeof textBefore), 0);
    EXPECT_EQ(points, 1);
    EXPECT_EQ(unit, 7u);
    EXPECT_EQ(address, 9u);

    qltext::CheckRequest check(L"D100", 1, 0);
    check.setNormalizedName(L"before");
    check->DeviceAddress = 11;
    check->DeviceUnit = 12;
    check->Radix = 13;
    const QLText deviceTextBefore = check->DeviceText;
    const QLText normalizedNameBefore = check->NormalizedName;
    EXPECT_EQ(cpu->DeviceCheckConvert(check.get()), ERR_NOT_SUPPORTED);
    EXPECT_EQ(cpu->DeviceCheckConvertEX(check.get()), ERR_NOT_SUPPORTED);
    EXPECT_EQ(cpu->DeviceCheckConvertNoRangeCheck(check.get()), ERR_NOT_SUPPORTED);
    EXPECT_EQ(cpu->DeviceCheckConvertNoRangeCheckEX(check.get()), ERR_NOT_SUPPORTED);
    EXPECT_EQ(check.normalizedName(), L"before");
    EXPECT_EQ(check->Points, 1);
    EXPECT_EQ(check->DeviceAddress, 11u);
    EXPECT_EQ(check->DeviceUnit, 12u);
    EXPECT_EQ(check->Radix, 13u);
    EXPECT_EQ(std::memcmp(&check->DeviceText, &deviceTextBefore, sizeof(QLText)), 0);
    EXPECT_EQ(std::memcmp(&check->NormalizedName, &normalizedNameBefore, sizeof(QLText)), 0);

    // A byte array stands in for the record, so that the check covers each byte of a DevCode,
    // padding included.
    auto dev = Patterned<sizeof(DevCode)>();
    EXPECT_EQ(cpu->DeviceSizeCheckConvert(text.get(), reinterpret_cast<DevCode*>(dev.data())),
              ERR_NOT_SUPPORTED);
    EXPECT_TRUE(Untouched(dev));
}

TEST_F(BaseDefaultsTest, TableOperationsAreNotSupported) {
    QLCommunicationCPU* const cpu = Cpu();
    EXPECT_EQ(cpu->DevicePointTableSizeGet(), ERR_NOT_SUPPORTED);

    // The address of a local is a pointer that no default could produce by itself, and it is not
    // null, so storing null is noticed too.
    int target = 0;
    void* const marker = &target;
    void* address = marker;
    EXPECT_EQ(cpu->DevicePointTableAddressGet(&address), ERR_NOT_SUPPORTED);
    EXPECT_EQ(address, marker);

    auto words = Patterned<16>();
    EXPECT_EQ(cpu->WorkDeviceTableRead(0, 8, words.data()), ERR_NOT_SUPPORTED);
    EXPECT_TRUE(Untouched(words));

    uint32_t v1 = 1, v2 = 2, v3 = 3, v4 = 4;
    EXPECT_EQ(cpu->DeviceSequenceConvert(5, &v1, &v2, &v3, &v4, 6, 7), ERR_NOT_SUPPORTED);
    EXPECT_EQ(v1, 1u);
    EXPECT_EQ(v2, 2u);
    EXPECT_EQ(v3, 3u);
    EXPECT_EQ(v4, 4u);

    EXPECT_EQ(cpu->GetNopCodeData(), ERR_NOT_SUPPORTED);
}

TEST_F(BaseDefaultsTest, OperationsWithoutResultChangeNothing) {
    QLCommunicationCPU* const cpu = Cpu();
    auto list = Patterned<32>();
    // These operations return nothing, so the evidence is in the buffers here and in the
    // comparison of the object's bytes in TearDown. The null list in the second call must not be
    // read.
    cpu->DeviceCheckTableMake2(list.data(), 0x215);
    cpu->DeviceCheckTableMake2(nullptr, 0x300);
    EXPECT_TRUE(Untouched(list));
    cpu->DeviceCheckTableMake(1, 2, 4);

    auto destination = Patterned<kDevicePointTableDataSize>();
    cpu->DevicePointTableGet(destination.data());
    EXPECT_TRUE(Untouched(destination));

    auto source = Patterned<kWorkDeviceTableSize>();
    cpu->WorkDeviceTableMake(source.data(), kWorkDeviceTableSize);
    EXPECT_TRUE(Untouched(source));

    auto edev = Patterned<sizeof(EdevCode)>();
    // The size lies outside the record, so it needs a start value of its own to show that it was
    // not written.
    uint32_t size = 77;
    cpu->WorkDeviceConvert(1, 0, reinterpret_cast<EdevCode*>(edev.data()), &size);
    EXPECT_TRUE(Untouched(edev));
    EXPECT_EQ(size, 77u);
}

TEST_F(BaseDefaultsTest, RadixConvertStillConverts) {
    int32_t value = -1;
    const qltext::Text text(L"A12");
    EXPECT_EQ(Cpu()->RadixConvert(text.raw(), 16, &value), QL_OK);
    // A12 read with radix 16 is 10 * 256 + 1 * 16 + 2 = 2578.
    EXPECT_EQ(value, 2578);
}

TEST_F(BaseDefaultsTest, SetCpuDataStillAnswers) {
    QLCommunicationCPU* const cpu = Cpu();
    // The series selector writes "KTR" and a zero into bytes 0 to 3.
    auto block = Patterned<kSetCpuDataBlockSize>();
    EXPECT_EQ(cpu->SetCpuData(0x4B545201u, block.data()), QL_OK);
    // Only the first four bytes differ from the pattern, so comparing the whole block also proves
    // that nothing is written from byte 4 on.
    auto expected = Patterned<kSetCpuDataBlockSize>();
    expected[0] = 'K';
    expected[1] = 'T';
    expected[2] = 'R';
    expected[3] = 0x00;
    EXPECT_EQ(block, expected);

    // The block is filled again because the call above wrote to it. An unknown selector is
    // answered with QL_OK as well, so the return value alone does not tell whether the block was
    // written.
    block = Patterned<kSetCpuDataBlockSize>();
    EXPECT_EQ(cpu->SetCpuData(0x12345678u, block.data()), QL_OK);
    EXPECT_TRUE(Untouched(block)) << "an unknown selector wrote the block";
}

} // namespace
