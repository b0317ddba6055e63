// Heap allocations per conversion, through the reference code generator:
// once an object has converted a designation, converting any designation
// of fewer than 100 characters allocates nothing of the module's own, and
// a check conversion allocates at most the block of the host's normalized
// name. A text of 100 000 characters costs no allocation where it is
// refused for its length before it is copied, else one (in a check
// conversion too, which splits it twice), and leaves no block of its size
// with the object.
//
// Counted: every operator new of the process (the module's, the reference
// code generator's) and every Allocate of the host's texts.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "support/CountingAllocator.h"
#include "cpu/QLCommunicationCPUKTR.h"
#include "support/TestSupport.h"

#ifndef QLCPU_REFGEN_NAME
#error "QLCPU_REFGEN_NAME is the base name of the reference code generator"
#endif

namespace {

using qlalloc::CountedAllocations;
using qlalloc::CountingScope;
using qlalloc::LiveAllocations;

constexpr uint32_t kCpuCode = 0x215;

// One designation of each shape: word, bit, hexadecimal bit, link direct,
// module buffer, extended file register, block-addressed extended file
// register (refused by this module's sizes).
const wchar_t* const kShapes[] = {L"D100",         L"D12280",  L"X1F0",     L"M8000",   L"U3\\G10",
                                  L"U3E0\\G10000", L"J2\\W10", L"ZR100000", L"ER1\\R10"};

// The host's text allocator, counting its blocks.
uint64_t g_hostAllocations = 0;

void* QLTEXT_CALL CountingAllocate(void*, uint32_t bytes) {
    ++g_hostAllocations;
    return std::malloc(bytes);
}
void QLTEXT_CALL CountingRelease(void*, void* block) { std::free(block); }

const QLTextAllocator kHostAllocator{&CountingAllocate, &CountingRelease, nullptr};

// Each shape with and without a split number, and texts of 99 characters,
// the longest the code generator takes.
std::vector<std::wstring> Designations() {
    std::vector<std::wstring> designations;
    for (const wchar_t* shape : kShapes) {
        designations.emplace_back(shape);
        designations.push_back(std::wstring(L"5\t") + shape);
    }
    designations.push_back(L"D" + std::wstring(98, L'1'));
    designations.push_back(L"5\tD" + std::wstring(96, L'1'));
    return designations;
}

using CheckConvert = uint32_t (*)(QLCommunicationCPU*, CheckConvertRequest*);

const struct {
    const char* name;
    CheckConvert convert;
} kCheckConversions[] = {
    {"DeviceCheckConvert", DeviceCheckConvert},
    {"DeviceCheckConvertEX", DeviceCheckConvertEX},
    {"DeviceCheckConvertNoRangeCheck", DeviceCheckConvertNoRangeCheck},
    {"DeviceCheckConvertNoRangeCheckEX", DeviceCheckConvertNoRangeCheckEX},
};

class AllocationCount : public ::testing::Test {
protected:
    void SetUp() override {
        registry.RegisterCodeGenerators(QLCPU_REFGEN_NAME, QLCPU_REFGEN_NAME, QLCPU_REFGEN_NAME);
        cpu = CommunicationCPUKTR();
        ASSERT_NE(cpu, nullptr);
        DeviceCheckTableMake2(cpu, nullptr, kCpuCode);
        // The reference code generator converts: the counts are not of
        // failures alone.
        const qltext::Text text(L"D100");
        DevCode dev{};
        ASSERT_EQ(DeviceSizeCheckConvert(cpu, text.get(), &dev), QL_OK);
    }
    void TearDown() override { DeleteCPU(cpu); }

    // Allocations and blocks still allocated after one call.
    struct Count {
        uint64_t allocations;
        int64_t live;
    };
    template <typename Call>
    static Count CountOf(Call call) {
        g_hostAllocations = 0;
        CountingScope scope;
        call();
        return Count{CountedAllocations() + g_hostAllocations, LiveAllocations()};
    }

    // A call after a first one of the same shape on the object.
    template <typename Call>
    static Count CountOfSecondCall(Call call) {
        call();
        return CountOf(call);
    }

    qltest::TestRegistry registry;
    QLCommunicationCPU* cpu = nullptr;
};

// The text conversions, for every request type with a row.
void ConvertText(QLCommunicationCPU* cpu, bool ex, uint32_t type, const QLText* text) {
    EdevCode edev{};
    int32_t points = 1;
    uint32_t unit = 0;
    uint32_t address = 0;
    qltext::ConvertCall request(type, const_cast<QLText*>(text), &edev, &points, &unit, &address);
    if (ex) {
        DeviceConvertEX(cpu, request.get());
    } else {
        DeviceConvert(cpu, request.get());
    }
}

const struct {
    bool ex;
    uint32_t type;
} kTextConversions[] = {{false, 0}, {false, 1}, {false, 10}, {false, 11}, {true, 0}, {true, 10}};

// Each designation's first call on an object that has converted another.
TEST_F(AllocationCount, TextConversionsAllocateNothingOnceTheObjectHasConverted) {
    for (const std::wstring& designation : Designations()) {
        const qltext::Text text(designation, &kHostAllocator);
        for (const auto& conversion : kTextConversions) {
            SCOPED_TRACE(::testing::Message()
                         << (conversion.ex ? "DeviceConvertEX" : "DeviceConvert") << " type "
                         << conversion.type << " " << ::testing::PrintToString(designation));
            const Count count =
                CountOf([&] { ConvertText(cpu, conversion.ex, conversion.type, text.get()); });
            EXPECT_EQ(count.allocations, 0u);
        }
        SCOPED_TRACE(::testing::PrintToString(designation));
        const Count count = CountOf([&] {
            DevCode dev{};
            DeviceSizeCheckConvert(cpu, text.get(), &dev);
        });
        EXPECT_EQ(count.allocations, 0u) << "DeviceSizeCheckConvert";
    }
}

// A request of its own for each call: the normalized name needs a block of
// the host's. A request used again: its block has room.
TEST_F(AllocationCount, CheckConversionsAllocateAtMostTheHostsName) {
    for (const std::wstring& designation : Designations()) {
        for (const auto& conversion : kCheckConversions) {
            for (uint32_t detail : {0u, 1u}) {
                SCOPED_TRACE(::testing::Message() << conversion.name << " detail " << detail << " "
                                                  << ::testing::PrintToString(designation));
                const Count fresh = CountOf([&] {
                    qltext::CheckRequest request(designation, 1, detail, &kHostAllocator);
                    g_hostAllocations = 0; // the request's own text
                    conversion.convert(cpu, request.get());
                });
                EXPECT_LE(fresh.allocations, 1u) << "fresh request";

                qltext::CheckRequest request(designation, 1, detail, &kHostAllocator);
                const Count reused = CountOfSecondCall([&] {
                    request->Points = 1;
                    conversion.convert(cpu, request.get());
                });
                EXPECT_EQ(reused.allocations, 0u) << "reused request";
            }
        }
    }
}

// Long enough that any copy of it is a block of its own.
std::wstring LongText() { return L"D" + std::wstring(99999, L'1'); }
// As long, in the form the extended file register rewrite looks at: it is
// copied for the rewrite before the length limit refuses it.
std::wstring LongBlockAddressedText() { return L"ER" + std::wstring(99998, L'1'); }

TEST_F(AllocationCount, ALongTextCostsOneBlockAtMostAndLeavesNoneBehind) {
    const qltext::Text text(LongBlockAddressedText(), &kHostAllocator);
    for (const auto& conversion : kTextConversions) {
        SCOPED_TRACE(::testing::Message() << (conversion.ex ? "DeviceConvertEX" : "DeviceConvert")
                                          << " type " << conversion.type);
        const Count count = CountOfSecondCall(
            [&] { ConvertText(cpu, conversion.ex, conversion.type, text.get()); });
        EXPECT_LE(count.allocations, 1u);
        EXPECT_EQ(count.live, 0);
    }
    const Count count = CountOfSecondCall([&] {
        DevCode dev{};
        DeviceSizeCheckConvert(cpu, text.get(), &dev);
    });
    EXPECT_LE(count.allocations, 1u) << "DeviceSizeCheckConvert";
    EXPECT_EQ(count.live, 0) << "DeviceSizeCheckConvert";

    // A designation of ordinary length after the long one allocates
    // nothing again.
    const qltext::Text shortText(L"D100", &kHostAllocator);
    EXPECT_EQ(CountOf([&] { ConvertText(cpu, false, 0, shortText.get()); }).allocations, 0u);
}

// The check conversions split twice (the check, then the conversion it
// calls), each into a device part of its own: both in one block.
TEST_F(AllocationCount, ALongTextInACheckConversionCostsOneBlockAndLeavesNoneBehind) {
    for (const auto& conversion : kCheckConversions) {
        SCOPED_TRACE(conversion.name);
        qltext::CheckRequest request(LongBlockAddressedText(), 1, 0, &kHostAllocator);
        const Count count = CountOfSecondCall([&] { conversion.convert(cpu, request.get()); });
        EXPECT_LE(count.allocations, 1u);
        EXPECT_EQ(count.live, 0);
    }
}

// The object keeps room for a device part of 99 characters. One of 100 or
// more is refused for its length before it is copied, unless it begins with
// "ER" (the extended file register rewrite may shorten it): then it takes
// exactly one block, as one of 100 000 does, released before the call
// returns. A split number in front does not count, but
// DeviceSizeCheckConvert takes none: its device part is the whole text.
TEST_F(AllocationCount, ADevicePartPastTheObjectsRoomCostsOneBlockWhereTheRewriteLooksAtIt) {
    const struct {
        std::wstring text;
        uint64_t allocations;
        uint64_t sizeCheckAllocations;
    } cases[] = {
        {L"D" + std::wstring(98, L'1'), 0, 0},
        {L"5\tD" + std::wstring(98, L'1'), 0, 0},
        {L"D" + std::wstring(99, L'1'), 0, 0},
        {L"5\tD" + std::wstring(99, L'1'), 0, 0},
        {LongText(), 0, 0},
        {L"ER" + std::wstring(97, L'1'), 0, 0},
        {L"5\tER" + std::wstring(97, L'1'), 0, 0},
        {L"ER" + std::wstring(98, L'1'), 1, 1},
        {L"5\tER" + std::wstring(98, L'1'), 1, 0},
        {LongBlockAddressedText(), 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "text of " << c.text.size() << " characters");
        const qltext::Text text(c.text, &kHostAllocator);
        for (const auto& conversion : kTextConversions) {
            SCOPED_TRACE(::testing::Message()
                         << (conversion.ex ? "DeviceConvertEX" : "DeviceConvert") << " type "
                         << conversion.type);
            const Count count = CountOfSecondCall(
                [&] { ConvertText(cpu, conversion.ex, conversion.type, text.get()); });
            EXPECT_EQ(count.allocations, c.allocations);
            EXPECT_EQ(count.live, 0);
        }
        const Count size = CountOfSecondCall([&] {
            DevCode dev{};
            DeviceSizeCheckConvert(cpu, text.get(), &dev);
        });
        EXPECT_EQ(size.allocations, c.sizeCheckAllocations) << "DeviceSizeCheckConvert";
        EXPECT_EQ(size.live, 0) << "DeviceSizeCheckConvert";
        // A name with a block of its own, apart from the device text, is
        // no reason to copy the device part either.
        for (const bool named : {false, true}) {
            for (const auto& conversion : kCheckConversions) {
                SCOPED_TRACE(::testing::Message() << conversion.name << " named " << named);
                qltext::CheckRequest request(c.text, 1, 0, &kHostAllocator);
                if (named) {
                    request.setNormalizedName(L"name");
                }
                const Count check = CountOfSecondCall([&] {
                    request->Points = 1;
                    conversion.convert(cpu, request.get());
                });
                EXPECT_EQ(check.allocations, c.allocations);
                EXPECT_EQ(check.live, 0);
            }
        }
    }
}

// An object with extended file register blocks, so that block-addressed
// text is rewritten into its linear form.
class FileRegisterCpu final : public QLCommunicationCPUKTR {
public:
    FileRegisterCpu() {
        extendedFileRegisterBlocks_ = 2;
        extendedFileRegisterPoints_ = 65536;
    }
};

// The rewrite's working copies lie on the stack up to a digit run of 31
// characters (block or number) and a linear form of 63; one character more
// is one block of the module's heap, released before the call returns.
TEST_F(AllocationCount, TheRewritesCopiesLieOnTheStackUpTo31DigitsAnd63Characters) {
    FileRegisterCpu fileRegisters;
    fileRegisters.DeviceCheckTableMake2(nullptr, kCpuCode);
    const std::wstring suffix55 = L"." + std::wstring(55, L'5'); // after ZR32868: 63
    const struct {
        const char* what;
        std::wstring text;
        std::wstring linear;
        uint64_t allocations;
    } cases[] = {
        {"number of 31 digits", L"ER1\\R" + std::wstring(28, L'0') + L"100", L"ZR32868", 0},
        {"number of 32 digits", L"ER1\\R" + std::wstring(29, L'0') + L"100", L"ZR32868", 1},
        {"block of 31 digits", L"ER" + std::wstring(30, L'0') + L"1\\R100", L"ZR32868", 0},
        {"block of 32 digits", L"ER" + std::wstring(31, L'0') + L"1\\R100", L"ZR32868", 1},
        {"linear form of 63", L"ER1\\R100" + suffix55, L"ZR32868" + suffix55, 0},
        {"linear form of 64", L"ER1\\R100" + suffix55 + L"5", L"ZR32868" + suffix55 + L"5", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        qltext::Text text(c.text, &kHostAllocator);
        int32_t points = 1;
        uint32_t result = ~0u;
        const Count count = CountOf(
            [&] { result = fileRegisters.ExtendedFileRegisterConvert(text.get(), &points); });
        EXPECT_EQ(result, QL_OK);
        EXPECT_EQ(text.view(), c.linear);
        EXPECT_EQ(count.allocations, c.allocations);
        EXPECT_EQ(count.live, 0);
    }
}

// The rewrite works on the conversion's own device part and shortens it
// below the limit: the long text checks as its short form does, the check's
// device part (which gives the name its prefix) intact. The two device
// parts share one block; the rewrite's copy of the long digit run, which
// RadixConvert gets as a text of its own, is a second.
TEST_F(AllocationCount, ALongBlockAddressedTextRewrittenBelowTheLimitChecksAsItsShortForm) {
    FileRegisterCpu fileRegisters;
    fileRegisters.DeviceCheckTableMake2(nullptr, kCpuCode);
    using Check = uint32_t (QLCommunicationCPUKTR::*)(CheckConvertRequest*);
    const std::pair<const char*, Check> checks[] = {
        {"DeviceCheckConvert", &QLCommunicationCPUKTR::DeviceCheckConvert},
        {"DeviceCheckConvertEX", &QLCommunicationCPUKTR::DeviceCheckConvertEX},
        {"DeviceCheckConvertNoRangeCheck", &QLCommunicationCPUKTR::DeviceCheckConvertNoRangeCheck},
        {"DeviceCheckConvertNoRangeCheckEX",
         &QLCommunicationCPUKTR::DeviceCheckConvertNoRangeCheckEX}};
    const std::wstring longForm = L"ER1\\R" + std::wstring(100, L'0') + L"100";
    for (const auto& check : checks) {
        for (const wchar_t* split : {L"", L"5\t"}) {
            SCOPED_TRACE(::testing::Message() << check.first << " split " << (*split != L'\0'));
            qltext::CheckRequest shortRequest(std::wstring(split) + L"ER1\\R100", 1, 0,
                                              &kHostAllocator);
            const uint32_t shortResult = (fileRegisters.*check.second)(shortRequest.get());
            ASSERT_EQ(shortResult, QL_OK);

            qltext::CheckRequest longRequest(std::wstring(split) + longForm, 1, 0, &kHostAllocator);
            uint32_t longResult = 0;
            const Count count = CountOfSecondCall([&] {
                longRequest->Points = 1;
                longResult = (fileRegisters.*check.second)(longRequest.get());
            });
            EXPECT_EQ(longResult, shortResult);
            EXPECT_EQ(longRequest.normalizedName(), shortRequest.normalizedName());
            EXPECT_EQ(longRequest->Radix, shortRequest->Radix);
            EXPECT_EQ(longRequest->DeviceUnit, shortRequest->DeviceUnit);
            EXPECT_EQ(longRequest->DeviceAddress, shortRequest->DeviceAddress);
            EXPECT_LE(count.allocations, 2u);
            EXPECT_EQ(count.live, 0);
        }
    }
}

// A derived CPU type whose split lengthens the device part of a long text
// on every second call, which in a check conversion is the split of the
// conversion it calls: that device part outgrows the room the check's block
// leaves for it and takes a block of its own.
class LengtheningSplitCpu final : public QLCommunicationCPUKTR {
public:
    uint32_t DeviceTextSplit(const wchar_t* text, int32_t* splitNumber,
                             QLText* devicePart) override {
        const uint32_t result =
            QLCommunicationCPUKTR::DeviceTextSplit(text, splitNumber, devicePart);
        if (result != QL_OK || devicePart->Length < kDeviceTextBufferChars ||
            ++longSplits_ % 2 != 0) {
            return result;
        }
        std::wstring longer(devicePart->Data, devicePart->Length);
        longer.append(50, L'1');
        return QLTextAssign(devicePart, longer.data(), longer.size()) ? QL_OK : ERR_DEVICE_NAME;
    }

private:
    uint32_t longSplits_ = 0;
};

TEST_F(AllocationCount, ADerivedSplitThatLengthensTheConversionsDevicePartLeavesNoBlockBehind) {
    LengtheningSplitCpu lengthening;
    lengthening.DeviceCheckTableMake2(nullptr, kCpuCode);
    for (const wchar_t* split : {L"", L"5\t", L"5\t7\t"}) {
        SCOPED_TRACE(::testing::PrintToString(std::wstring(split)));
        qltext::CheckRequest request(std::wstring(split) + LongText(), 1, 0, &kHostAllocator);
        request.setNormalizedName(L"before");
        uint32_t result = 0;
        const Count count =
            CountOfSecondCall([&] { result = lengthening.DeviceCheckConvert(request.get()); });
        EXPECT_EQ(result, ERR_DEVICE_NAME);
        EXPECT_EQ(request.normalizedName(), L"before");
        EXPECT_EQ(count.live, 0);
    }
}

// An object of this class itself refuses a text that is too long before
// copying it; one of a derived type that replaces nothing takes every step.
// Both must answer alike: a text long before its tab, behind it, or only
// until its second tab (the split of the conversion that a check calls),
// "ER" text the rewrite shortens, and the EX check with Detail 1, which
// converts nothing.
class NothingReplacedCpu final : public QLCommunicationCPUKTR {};

struct TextAnswer {
    uint32_t result;
    EdevCode edev;
    int32_t points;
    uint32_t unit;
    uint32_t address;
};

TextAnswer AnswerOf(QLCommunicationCPU* cpu, bool ex, uint32_t type, const QLText* text) {
    TextAnswer answer{};
    answer.points = 1;
    void* parameters[6] = {nullptr,      const_cast<QLText*>(text),
                           &answer.edev, &answer.points,
                           &answer.unit, &answer.address};
    ConvertRequest request{type, parameters};
    answer.result = ex ? DeviceConvertEX(cpu, &request) : DeviceConvert(cpu, &request);
    return answer;
}

TEST_F(AllocationCount, LongTextsAreAnsweredAsByADerivedTypeThatReplacesNothing) {
    NothingReplacedCpu derived;
    derived.DeviceCheckTableMake2(nullptr, kCpuCode);
    const std::wstring run(150, L'7');
    const std::wstring texts[] = {
        LongText(),
        L"5\t" + LongText(),
        L"5\t7\t" + LongText(),
        run + L"\tD100",
        L"5\t" + run + L"\tD100",
        L"D" + std::wstring(99, L'1'),
        L"ER" + std::wstring(98, L'1'),
        // After two tabs: the conversion's own split leaves 99 characters.
        L"5\t7\tD" + std::wstring(97, L'0') + L"1",
        L"ER1\\R" + std::wstring(100, L'0') + L"100",
        L"5\tER1\\R" + std::wstring(100, L'0') + L"100",
        L"U" + std::wstring(150, L'3') + L"\\G10",
    };
    for (const std::wstring& designation : texts) {
        SCOPED_TRACE(::testing::PrintToString(designation.substr(0, 12)));
        const qltext::Text text(designation);
        for (const auto& conversion : kTextConversions) {
            SCOPED_TRACE(::testing::Message()
                         << (conversion.ex ? "DeviceConvertEX" : "DeviceConvert") << " type "
                         << conversion.type);
            const TextAnswer own = AnswerOf(cpu, conversion.ex, conversion.type, text.get());
            const TextAnswer other = AnswerOf(&derived, conversion.ex, conversion.type, text.get());
            EXPECT_EQ(own.result, other.result);
            EXPECT_EQ(std::memcmp(&own.edev, &other.edev, sizeof(EdevCode)), 0);
            EXPECT_EQ(own.points, other.points);
            EXPECT_EQ(own.unit, other.unit);
            EXPECT_EQ(own.address, other.address);
        }
        DevCode ownDev{};
        DevCode otherDev{};
        EXPECT_EQ(DeviceSizeCheckConvert(cpu, text.get(), &ownDev),
                  DeviceSizeCheckConvert(&derived, text.get(), &otherDev));
        EXPECT_EQ(std::memcmp(&ownDev, &otherDev, sizeof(DevCode)), 0);
        for (const auto& conversion : kCheckConversions) {
            for (uint32_t detail : {0u, 1u}) {
                SCOPED_TRACE(::testing::Message() << conversion.name << " detail " << detail);
                qltext::CheckRequest own(designation, 1, detail);
                qltext::CheckRequest other(designation, 1, detail);
                EXPECT_EQ(conversion.convert(cpu, own.get()),
                          conversion.convert(&derived, other.get()));
                EXPECT_EQ(own.normalizedName(), other.normalizedName());
                EXPECT_EQ(own->Radix, other->Radix);
                EXPECT_EQ(own->Points, other->Points);
                EXPECT_EQ(own->DeviceUnit, other->DeviceUnit);
                EXPECT_EQ(own->DeviceAddress, other->DeviceAddress);
            }
        }
    }
}

} // namespace
