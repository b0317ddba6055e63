// The conversions in process: an object whose extended file register size
// is not 0, and pre-processing operations replaced by a derived CPU type.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cpu/QLCommunicationCPUKTR.h"
#include "support/TestSupport.h"

namespace {

using Conversion = uint32_t (QLCommunicationCPUKTR::*)(const QLText*, EdevCode*, int32_t*,
                                                       uint32_t*, uint32_t*);

// One conversion under test. The table lets a test run the same checks through each entry by
// pointer to member, with the name going into the failure trace.
struct Slot {
    const char* name;
    Conversion conversion;
    // Tells the file register test whether to expect range errors and a reduced point count from
    // this entry; entries with false are skipped there.
    bool rangeCheck;
};

const Slot kSlots[] = {
    {"TextToEdevcode", &QLCommunicationCPUKTR::TextToEdevcode, true},
    {"TextToEdevcodeEX", &QLCommunicationCPUKTR::TextToEdevcodeEX, true},
    {"TextToEdevcodeDetail", &QLCommunicationCPUKTR::TextToEdevcodeDetail, true},
    {"TextToEdevcodeNoRangeCheck", &QLCommunicationCPUKTR::TextToEdevcodeNoRangeCheck, false},
    {"TextToEdevcodeNoRangeCheckEX", &QLCommunicationCPUKTR::TextToEdevcodeNoRangeCheckEX, false},
    {"TextToEdevcodeDetailNoRangeCheck", &QLCommunicationCPUKTR::TextToEdevcodeDetailNoRangeCheck,
     false},
};

// Put into the output variables before a call, so an output that still holds it afterwards was not
// written.
constexpr uint32_t kUnset = 0xA5A5A5A5u;

// An object with an extended file register of `points` device numbers.
class FileRegisterCpu final : public QLCommunicationCPUKTR {
public:
    explicit FileRegisterCpu(int32_t points) { extendedFileRegisterPoints_ = points; }
};

// Pre-processing replaced: the conversions must reach these through the
// table of virtual operations.
class HookedCpu final : public QLCommunicationCPUKTR {
public:
    // Records its input, then gives back a fixed split of number 7 and text W20 whatever the text
    // was. With a splitResult other than QL_OK it returns before touching either output.
    uint32_t DeviceTextSplit(const wchar_t* text, int32_t* splitNumber,
                             QLText* devicePart) override {
        ++splitCalls;
        splitText = text;
        if (splitResult != QL_OK) return splitResult;
        *splitNumber = 7;
        // The module's own text: grown through its own allocator.
        if (!qltext::Assign(*devicePart, L"W20")) return ERR_DEVICE_NAME;
        return QL_OK;
    }
    // Notes text and points as they arrive, before changing them. On failure it sets the points to
    // 3, a mark that shows a test whether the caller's own count was handed in; on success it
    // leaves the points alone and appends a suffix to the text.
    uint32_t ExtendedFileRegisterConvert(QLText* text, int32_t* points) override {
        ++rewriteCalls;
        rewriteText = qltext::ToWString(*text);
        rewritePoints = *points;
        if (rewriteResult != QL_OK) {
            *points = 3;
            return rewriteResult;
        }
        // Builds the new text from the copy in rewriteText, so the source does not depend on the
        // block being reassigned.
        if (!qltext::Assign(*text, rewriteText + L"-rewritten")) return ERR_DEVICE_NAME;
        return QL_OK;
    }

    uint32_t splitResult = QL_OK;
    uint32_t rewriteResult = QL_OK;
    int splitCalls = 0;
    int rewriteCalls = 0;
    std::wstring splitText, rewriteText;
    int32_t rewritePoints = 0;
};

class ConversionInProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        registry.RegisterCodeGenerators();
        fakes.Reset();
    }

    // Makes the device check table for the object, then resets the fakes again, so that the call
    // counts a test reads start after this set-up. Answers in gen() must therefore be set after
    // Open, not before.
    template <class Cpu>
    void Open(Cpu& cpu) {
        const std::vector<uint8_t> list = qltest::ParameterList({});
        cpu.DeviceCheckTableMake2(list.data(), qltest::kCpuCodeWKTR);
        fakes.Reset();
    }

    FakeState& gen() const { return fakes.wktr.State(); }

    qltest::TestRegistry registry;
    qltest::Fakes fakes;
};

// The size is 65536, and the address is (extension number << 16) + device number in 32 bits. From
// 65530 six points remain: asking for 7 gives ERR_DEVICE_POINTS and lowers the count to 6.
// Extension 1 with device 0 is address 65536, already outside, so the number is refused and the
// count stays. Extension 0x10000 shifts out to 0, leaving address 5, which is accepted.
TEST_F(ConversionInProcessTest, LinearFileRegisterTextCountsAgainstTheObjectsSize) {
    auto cpu = std::make_unique<FileRegisterCpu>(65536);
    Open(*cpu);
    const struct {
        const char* what;
        uint32_t deviceNumber, extensionNumber;
        int32_t points;
        uint32_t result;
        int32_t pointsAfter;
    } cases[] = {
        {"last points", 65530, 0, 6, QL_OK, 6},
        {"one point too many", 65530, 0, 7, ERR_DEVICE_POINTS, 6},
        {"reaches the end exactly", 0xFFF0, 0, 0x10, QL_OK, 0x10},
        {"at the size", 0, 1, 1, ERR_DEVICE_NUMBER, 1},
        {"wraps to below the size", 5, 0x10000, 1, QL_OK, 1},
    };
    for (const Slot& slot : kSlots) {
        if (!slot.rangeCheck) continue;
        for (const auto& k : cases) {
            SCOPED_TRACE(::testing::Message() << slot.name << ": " << k.what);
            gen().edevAnswer = EdevCode{0x9C, 0, k.deviceNumber, k.extensionNumber, 0, 0, 0, 0};
            gen().rangeSize = 1; // not asked for
            const qltext::Text text(L"ZR" + std::to_wstring(k.deviceNumber));
            int32_t points = k.points;
            uint32_t unit = kUnset, address = kUnset;
            EXPECT_EQ(((*cpu).*slot.conversion)(text.get(), nullptr, &points, &unit, &address),
                      k.result);
            EXPECT_EQ(points, k.pointsAfter);
            // The address is compared for a points error too, but not for a refused number.
            if (k.result != ERR_DEVICE_NUMBER) {
                EXPECT_EQ(address, (k.extensionNumber << 16) + k.deviceNumber);
            }
        }
    }
    // The counts run over all slots and cases, since nothing resets the fakes inside the loops:
    // the limit came from the object, not from the generator's range calls.
    EXPECT_EQ(gen().calls[kFakeCheckEDeviceRange], 0u);
    EXPECT_EQ(gen().calls[kFakeReadEDeviceRange], 0u);
}

// Follows one text through both hooks: D100 is split into 7 and W20, W20 is rewritten to
// W20-rewritten, and that reaches the generator. The split number comes out in the low 16 bits of
// the extension number.
TEST_F(ConversionInProcessTest, ConversionsUseTheDerivedPreProcessing) {
    auto cpu = std::make_unique<HookedCpu>();
    Open(*cpu);
    gen().edevAnswer = EdevCode{0x20, 0, 20, 0, 0x40, 0, 0, 0};
    for (const Slot& slot : kSlots) {
        SCOPED_TRACE(slot.name);
        const qltext::Text text(L"D100");
        EdevCode edev{};
        int32_t points = -1;
        uint32_t unit = kUnset, address = kUnset;
        ASSERT_EQ(((*cpu).*slot.conversion)(text.get(), &edev, &points, &unit, &address), QL_OK);
        EXPECT_EQ(cpu->splitText, L"D100");
        EXPECT_EQ(cpu->rewriteText, L"W20");
        // The count of -1 set above must arrive at the rewrite unaltered.
        EXPECT_EQ(cpu->rewritePoints, -1);
        EXPECT_EQ(std::wstring(gen().lastText), L"W20-rewritten");
        const uint8_t extensionCode = edev.ExtensionCode;
        const uint32_t extensionNumber = edev.ExtensionNumber;
        EXPECT_EQ(extensionCode, 216);
        EXPECT_EQ(extensionNumber & 0xFFFFu, 7u);
    }
}

// Each hook fails in turn. A failed split must stop the conversion before the rewrite, and a
// failed rewrite before the generator; the hook's code comes back as it is, even a value such as
// 0x12345678.
TEST_F(ConversionInProcessTest, PreProcessingResultsAreReturnedUnchanged) {
    auto cpu = std::make_unique<HookedCpu>();
    Open(*cpu);
    for (const Slot& slot : kSlots) {
        SCOPED_TRACE(slot.name);
        const qltext::Text text(L"D100");
        int32_t points = 10;
        uint32_t unit = kUnset, address = kUnset;

        cpu->splitResult = 0x12345678u;
        // The previous slot's second half called the rewrite, so the count is cleared for each
        // slot.
        cpu->rewriteCalls = 0;
        EXPECT_EQ(((*cpu).*slot.conversion)(text.get(), nullptr, &points, &unit, &address),
                  0x12345678u);
        EXPECT_EQ(cpu->rewriteCalls, 0);

        cpu->splitResult = QL_OK;
        cpu->rewriteResult = ERR_DEVICE_POINTS;
        EXPECT_EQ(((*cpu).*slot.conversion)(text.get(), nullptr, &points, &unit, &address),
                  ERR_DEVICE_POINTS);
        EXPECT_EQ(points, 3) << "the caller's point count went to the rewrite";
        cpu->rewriteResult = QL_OK;
        // Checked after both failures, so neither one may have written the unit or the address.
        EXPECT_EQ(unit, kUnset);
        EXPECT_EQ(address, kUnset);
    }
    EXPECT_EQ(gen().calls[kFakeChangeTextToEdevcode], 0u);
}

// The size check takes a path without the split: the text, number and tab included, goes whole to
// the rewrite, with a point count of 0, and the rewritten text goes to the generator.
TEST_F(ConversionInProcessTest, SizeCheckRewritesTheWholeTextWithNoPoints) {
    auto cpu = std::make_unique<HookedCpu>();
    Open(*cpu);
    const qltext::Text text(L"5\tD100");
    DevCode out{};
    ASSERT_EQ(cpu->DeviceSizeCheckConvert(text.get(), &out), QL_OK);
    EXPECT_EQ(cpu->splitCalls, 0);
    EXPECT_EQ(cpu->rewriteText, L"5\tD100");
    EXPECT_EQ(cpu->rewritePoints, 0);
    EXPECT_EQ(std::wstring(gen().lastText), L"5\tD100-rewritten");
    EXPECT_EQ(text, L"5\tD100") << "the rewrite went to the caller's text";

    cpu->rewriteResult = 0x12345678u;
    EXPECT_EQ(cpu->DeviceSizeCheckConvert(text.get(), &out), 0x12345678u);
    // One call from the successful conversion; the second ended at the failing rewrite and added
    // none.
    EXPECT_EQ(gen().calls[kFakeChangeTextToDevcode], 1u);
}

} // namespace
