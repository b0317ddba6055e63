// Texts as a host owns them, through the module's exports and the fake code
// generator: output texts grow through their own allocator and only when
// they must, a failing allocator leaves the output alone, input texts are
// never touched, and a zero among a text's characters is read as each
// conversion reads its text.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/HostTexts.h"
#include "support/TestSupport.h"

namespace {

using namespace std::string_view_literals;
using qltest::texts::CountingAllocator;
using qltest::texts::StateOf;
using qltest::texts::TextState;
using qltest::texts::Unchanged;

using CheckExport = uint32_t (*)(QLCommunicationCPU*, CheckConvertRequest*);

const struct {
    const char* name;
    CheckExport call;
} kCheckExports[] = {
    {"DeviceCheckConvert", &DeviceCheckConvert},
    {"DeviceCheckConvertEX", &DeviceCheckConvertEX},
    {"DeviceCheckConvertNoRangeCheck", &DeviceCheckConvertNoRangeCheck},
    {"DeviceCheckConvertNoRangeCheckEX", &DeviceCheckConvertNoRangeCheckEX},
};

constexpr uint32_t kOldRadix = 0xCCCC7777u;
constexpr uint32_t kUnset = 0xA5A5A5A5u;

EdevCode Device(uint8_t deviceCode, uint32_t deviceNumber) {
    EdevCode record{};
    record.DeviceCode = deviceCode;
    record.DeviceNumber = deviceNumber;
    return record;
}

class HostTextTest : public qltest::ModuleTest {
protected:
    void SetUp() override {
        ModuleTest::SetUp();
        cpu = OpenedCpu();
        gen().edevAnswer = Device(0x20, 100); // D100, a word device
        record.DeviceCode = 0x20;
        record.DeviceNumber = 100;
    }
    void TearDown() override {
        EXPECT_EQ(CountingAllocator::StrayCalls(), 0u)
            << "an allocator was called with another context";
        CountingAllocator::StrayCalls() = 0;
        ModuleTest::TearDown();
    }

    FakeState& gen() const { return fakes.wktr.State(); }

    // What the code generator answers for the record.
    void Answer(std::wstring_view text) const {
        text.copy(gen().textAnswer, kEdevTextBufferChars);
        gen().textAnswerLength = static_cast<uint32_t>(text.size());
    }

    // DeviceConvert type 3: the record's text into `text`.
    uint32_t ToText(QLText* text) {
        qltext::ConvertCall request(kConvertEdevcodeToText, text, &record);
        return DeviceConvert(cpu, request.get());
    }

    // DeviceConvert (or DeviceConvertEX) of `type` on `text`.
    uint32_t ToRecord(QLText* text, uint32_t type, bool ex = false) {
        EdevCode edev{};
        int32_t points = -1;
        uint32_t unit = kUnset;
        uint32_t address = kUnset;
        qltext::ConvertCall request(type, text, &edev, &points, &unit, &address);
        const uint32_t result =
            ex ? DeviceConvertEX(cpu, request.get()) : DeviceConvert(cpu, request.get());
        converted = edev;
        return result;
    }

    QLCommunicationCPU* cpu = nullptr;
    EdevCode record{};
    EdevCode converted{};
};

// ------------------------------------------------------------ output texts

// The answer goes into the host's text through the text's allocator: a
// block only when the characters do not fit, the old block (the host's
// own) released only once the new one holds them, and an empty answer
// keeps the block.
TEST_F(HostTextTest, EdevcodeToTextGrowsTheTextOnlyWhenItMust) {
    const std::wstring wholeBuffer(kEdevTextBufferChars, L'W');
    const struct {
        const char* what;
        bool block;            // the text has a block before the call
        std::wstring_view old; // its characters
        std::wstring_view answer;
        uint32_t allocations;
        uint32_t releases; // of the old block
    } cases[] = {
        {"empty text without a block", false, L"", L"U3\\G10", 1, 0},
        {"empty text with a block", true, L"", L"D100", 1, 1},
        {"empty answer into a text without a block", false, L"", L"", 0, 0},
        {"shorter answer", true, L"old text", L"D100", 0, 0},
        {"answer of the same length", true, L"oldt", L"D100", 0, 0},
        {"empty answer keeps the block", true, L"old", L"", 0, 0},
        {"longer answer", true, L"old", L"D100", 1, 1},
        {"the whole buffer", true, L"old", wholeBuffer, 1, 1},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        CountingAllocator heap;
        {
            qltext::Text text(heap.get());
            if (k.block) {
                text.assign(k.old);
            }
            const TextState before = StateOf(*text.get());
            heap.ResetCounts();
            Answer(k.answer);

            ASSERT_EQ(ToText(text.get()), QL_OK);
            const QLText& after = *text.get();
            EXPECT_EQ(text, k.answer);
            EXPECT_EQ(heap.allocations, k.allocations);
            EXPECT_EQ(heap.failedAllocations, 0u);
            EXPECT_EQ(heap.releases, k.releases);
            EXPECT_EQ(heap.foreignReleases, 0u) << "released a block the host did not allocate";
            if (!k.block && k.answer.empty()) {
                EXPECT_EQ(after.Data, nullptr) << "an empty text stays without a block";
                EXPECT_EQ(after.Capacity, 0u);
                continue;
            }
            ASSERT_NE(after.Data, nullptr);
            EXPECT_TRUE(heap.IsLive(after.Data)) << "Data is a block of the text's allocator";
            EXPECT_EQ(after.Data[after.Length], L'\0');
            EXPECT_GE(after.Capacity, after.Length);
            EXPECT_EQ(after.Allocator, heap.get());
            if (k.allocations == 0) {
                EXPECT_EQ(after.Data, before.data) << "the block is kept";
                EXPECT_EQ(after.Capacity, before.capacity);
            } else {
                ASSERT_EQ(heap.requestedBytes.size(), 1u);
                EXPECT_GE(heap.requestedBytes[0], (k.answer.size() + 1) * sizeof(wchar_t));
                EXPECT_LE((after.Capacity + 1) * sizeof(wchar_t), heap.requestedBytes[0])
                    << "Capacity and terminator fit in the block asked for";
                if (before.data != nullptr) {
                    EXPECT_FALSE(heap.IsLive(before.data)) << "the old block is released";
                }
            }
        }
        EXPECT_EQ(heap.liveBlocks(), 0u) << "the host released the one block left";
    }
}

// The normalized name grows from an empty text; a request used again, its
// name long enough, makes no allocator call at all.
TEST_F(HostTextTest, CheckConversionNameGrowsOnceAndIsReused) {
    for (const auto& member : kCheckExports) {
        SCOPED_TRACE(member.name);
        CountingAllocator heap;
        {
            gen().edevAnswer = Device(0x23, 10); // "G"
            qltext::CheckRequest request(L"3\tU1\\G10", -1, 0, heap.get());
            const TextState deviceText = StateOf(request->DeviceText);
            ASSERT_EQ(request->NormalizedName.Data, nullptr);
            heap.ResetCounts();

            ASSERT_EQ(member.call(cpu, request.get()), QL_OK);
            EXPECT_EQ(request.normalizedName(), L"3U1\\G");
            EXPECT_EQ(heap.allocations, 1u);
            EXPECT_EQ(heap.releases, 0u);
            EXPECT_EQ(heap.foreignReleases, 0u);
            EXPECT_TRUE(heap.IsLive(request->NormalizedName.Data));
            EXPECT_TRUE(Unchanged(deviceText, request->DeviceText));
            const TextState grown = StateOf(request->NormalizedName);

            // The same name again, then a shorter and an empty one, in the
            // same block.
            const struct {
                std::wstring_view text;
                uint8_t deviceCode;
                std::wstring_view name;
            } again[] = {
                {L"3\tU1\\G10", 0x23, L"3U1\\G"},
                {L"D100", 0x20, L"D"},
                {L"K10", 0xA4, L""},
            };
            for (const auto& a : again) {
                request.setDeviceText(a.text);
                gen().edevAnswer = Device(a.deviceCode, 10);
                heap.ResetCounts();
                ASSERT_EQ(member.call(cpu, request.get()), QL_OK);
                EXPECT_EQ(request.normalizedName(), a.name);
                EXPECT_EQ(heap.calls(), 0u) << "the name fits in the block";
                EXPECT_EQ(request->NormalizedName.Data, grown.data);
                EXPECT_EQ(request->NormalizedName.Capacity, grown.capacity);
                EXPECT_EQ(request->NormalizedName.Data[a.name.size()], L'\0');
            }
        }
        EXPECT_EQ(heap.liveBlocks(), 0u);
    }
}

// ---------------------------------------------------- a failing allocator

TEST_F(HostTextTest, EdevcodeToTextWithAFailingAllocatorLeavesTheText) {
    const struct {
        const char* what;
        bool block;
        std::wstring_view old;
        std::wstring_view answer;
        uint32_t result; // the text is left only when the call fails
    } cases[] = {
        {"empty text without a block", false, L"", L"D100", ERR_DEVICE_NAME},
        {"text too short", true, L"old", L"D100", ERR_DEVICE_NAME},
        {"empty text with a block", true, L"", L"D", ERR_DEVICE_NAME},
        // Nothing to allocate: the allocator is not asked.
        {"empty answer into a text without a block", false, L"", L"", QL_OK},
        {"text long enough", true, L"old", L"D1", QL_OK},
        {"empty answer", true, L"old", L"", QL_OK},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        CountingAllocator heap;
        qltext::Text text(heap.get());
        if (k.block) {
            text.assign(k.old);
        }
        const TextState before = StateOf(*text.get());
        heap.ResetCounts();
        heap.failing = true;
        Answer(k.answer);

        EXPECT_EQ(ToText(text.get()), k.result);
        EXPECT_EQ(heap.releases, 0u);
        EXPECT_EQ(heap.foreignReleases, 0u);
        EXPECT_EQ(heap.allocations, 0u);
        if (k.result == QL_OK) {
            EXPECT_EQ(text, k.answer);
            EXPECT_EQ(heap.calls(), 0u);
            EXPECT_EQ(text.get()->Data, before.data);
        } else {
            EXPECT_TRUE(Unchanged(before, *text.get()));
            EXPECT_GE(heap.failedAllocations, 1u);
        }
        heap.failing = false;
    }
}

// The name and the radix stay as they were; what the conversion wrote
// before the name (unit and address) stays written, as after any later
// failing step.
TEST_F(HostTextTest, CheckConversionWithAFailingAllocatorLeavesNameAndRadix) {
    for (const auto& member : kCheckExports) {
        for (const std::wstring_view oldName : {L""sv, L"X"sv, L"U3\\"sv}) {
            SCOPED_TRACE(::testing::Message() << member.name << ", old name "
                                              << ::testing::PrintToString(std::wstring(oldName)));
            CountingAllocator heap;
            gen().edevAnswer = Device(0x23, 10);
            gen().rangeSize = 1000;
            qltext::CheckRequest request(L"U3\\G10", 7, 0, heap.get());
            if (!oldName.empty()) {
                request.setNormalizedName(oldName);
            }
            request->Radix = kOldRadix;
            request->DeviceUnit = kUnset;
            request->DeviceAddress = kUnset;
            const TextState deviceText = StateOf(request->DeviceText);
            const TextState name = StateOf(request->NormalizedName);
            heap.ResetCounts();
            heap.failing = true;

            EXPECT_EQ(member.call(cpu, request.get()), ERR_DEVICE_NAME);
            EXPECT_TRUE(Unchanged(name, request->NormalizedName));
            EXPECT_EQ(request->Radix, kOldRadix);
            EXPECT_TRUE(Unchanged(deviceText, request->DeviceText));
            EXPECT_GE(heap.failedAllocations, 1u);
            EXPECT_EQ(heap.releases + heap.foreignReleases, 0u);
            EXPECT_EQ(request->Points, 7);
            EXPECT_EQ(request->DeviceUnit, 2u);
            EXPECT_EQ(request->DeviceAddress, 10u);

            // The same request succeeds once the allocator gives memory.
            heap.failing = false;
            EXPECT_EQ(member.call(cpu, request.get()), QL_OK);
            EXPECT_EQ(request.normalizedName(), L"U3\\G");
            EXPECT_EQ(request->Radix, 10u);
        }
    }
}

// ------------------------------------------------------------ input texts

const std::wstring kTooLong = L"D" + std::wstring(99, L'1');

struct InputCase {
    const char* what;
    bool block; // false: an empty text without a block
    std::wstring_view chars;
    std::wstring_view assignedFirst; // assigned before `chars`, for spare capacity
};

const InputCase kInputs[] = {
    {"device", true, L"D100", L""},
    {"split number", true, L"5\tD100", L""},
    {"block-addressed extended file register", true, L"ER1\\R10", L""},
    {"linear extended file register", true, L"ZR100", L""},
    {"hex digits", true, L"1F", L""},
    {"spare capacity", true, L"X17", L"a longer text than the device"},
    {"too long", true, kTooLong, L""},
    {"empty with a block", true, L"", L""},
    {"empty without a block", false, L"", L""},
};

// Every operation that reads a host's text, for one text. The check
// conversions get it as their DeviceText, with a name of another allocator.
struct Reader {
    std::string name;
    std::function<uint32_t(QLCommunicationCPU*, QLText&)> read;
};

std::vector<Reader> Readers() {
    std::vector<Reader> readers;
    const struct {
        const char* name;
        uint32_t type;
        bool ex;
    } conversions[] = {
        {"DeviceConvert 0", kConvertTextToEdevcode, false},
        {"DeviceConvert 1", kConvertTextToEdevcodeDetail, false},
        {"DeviceConvert 10", kConvertTextToEdevcodeNoRangeCheck, false},
        {"DeviceConvert 11", kConvertTextToEdevcodeDetailNoRangeCheck, false},
        {"DeviceConvertEX 0", kConvertTextToEdevcode, true},
        {"DeviceConvertEX 10", kConvertTextToEdevcodeNoRangeCheck, true},
    };
    for (const auto& c : conversions) {
        const uint32_t type = c.type;
        const bool ex = c.ex;
        readers.push_back({c.name, [type, ex](QLCommunicationCPU* cpu, QLText& text) {
                               EdevCode edev{};
                               int32_t points = 5;
                               uint32_t unit = 0;
                               uint32_t address = 0;
                               qltext::ConvertCall request(type, &text, &edev, &points, &unit,
                                                           &address);
                               return ex ? DeviceConvertEX(cpu, request.get())
                                         : DeviceConvert(cpu, request.get());
                           }});
    }
    readers.push_back({"DeviceSizeCheckConvert", [](QLCommunicationCPU* cpu, QLText& text) {
                           DevCode out{};
                           return DeviceSizeCheckConvert(cpu, &text, &out);
                       }});
    for (const uint32_t radix : {10u, 16u}) {
        readers.push_back({"RadixConvert " + std::to_string(radix),
                           [radix](QLCommunicationCPU* cpu, QLText& text) {
                               int32_t value = 0;
                               return RadixConvert(cpu, text, static_cast<int32_t>(radix), &value);
                           }});
    }
    for (const auto& member : kCheckExports) {
        for (const uint32_t detail : {0u, 1u}) {
            const CheckExport call = member.call;
            readers.push_back({std::string(member.name) + " detail " + std::to_string(detail),
                               [call, detail](QLCommunicationCPU* cpu, QLText& text) {
                                   CountingAllocator names;
                                   CheckConvertRequest request{};
                                   request.DeviceText = text;
                                   request.Points = 3;
                                   request.Detail = detail;
                                   request.NormalizedName = qltext::EmptyText(names.get());
                                   const uint32_t result = call(cpu, &request);
                                   // The module got the request's member: that is
                                   // the text to check.
                                   text = request.DeviceText;
                                   qltext::Release(request.NormalizedName);
                                   return result;
                               }});
        }
    }
    return readers;
}

// No field of an input text changes and its allocator is never called, so
// nothing of it is released, whatever the operation answers. An empty text
// without a block reads as one with a block.
TEST_F(HostTextTest, InputTextsAreNeverChangedNorReleased) {
    gen().rangeSize = 1000;
    for (const Reader& reader : Readers()) {
        std::vector<uint32_t> results;
        for (const InputCase& k : kInputs) {
            SCOPED_TRACE(::testing::Message() << reader.name << ": " << k.what);
            CountingAllocator heap;
            QLText text = qltext::EmptyText(heap.get());
            if (k.block) {
                ASSERT_TRUE(qltext::Assign(text, k.assignedFirst));
                ASSERT_TRUE(qltext::Assign(text, k.chars));
            }
            const TextState before = StateOf(text);
            heap.ResetCounts();
            heap.failing = true; // an allocation would show as a failed one

            results.push_back(reader.read(cpu, text));
            EXPECT_TRUE(Unchanged(before, text));
            EXPECT_EQ(heap.calls(), 0u) << "the input text's allocator was called";
            EXPECT_EQ(heap.foreignReleases, 0u);

            heap.failing = false;
            qltext::Release(text);
            EXPECT_EQ(heap.liveBlocks(), 0u);
        }
        EXPECT_EQ(results[results.size() - 1], results[results.size() - 2])
            << reader.name << ": an empty text without a block reads as the empty text";
    }
}

// RadixConvert takes its text by value: the caller's object and the block
// it shares with the copy stay the caller's.
TEST_F(HostTextTest, RadixConvertLeavesTheCallersTextAndBlock) {
    CountingAllocator heap;
    {
        const qltext::Text text(L"7FFF", heap.get());
        const TextState before = StateOf(*text.get());
        heap.ResetCounts();
        for (int round = 0; round < 3; ++round) {
            int32_t value = 0;
            ASSERT_EQ(RadixConvert(cpu, text.raw(), 16, &value), QL_OK);
            EXPECT_EQ(value, 0x7FFF);
        }
        EXPECT_TRUE(Unchanged(before, *text.get()));
        EXPECT_EQ(heap.calls(), 0u);
        EXPECT_TRUE(heap.IsLive(text.get()->Data));
    }
    EXPECT_EQ(heap.liveBlocks(), 0u);
    EXPECT_EQ(heap.releases, 1u) << "released once, by the host";
}

// ------------------------------------------------- a zero among the characters

// The conversions split the device text as a zero-terminated text: the
// device part, the split number and the length limit end at the first
// zero, and the code generator gets the characters before it.
TEST_F(HostTextTest, ConversionsReadTheDeviceTextUpToItsFirstZero) {
    const std::wstring longTail(200, L'X');
    const std::wstring afterZero = std::wstring(L"D100\0"sv) + longTail;
    const struct {
        const char* what;
        std::wstring_view text;
        std::wstring_view seen; // by the code generator
        uint8_t extensionCode;  // of the EX conversion's record
        uint32_t extensionNumber;
    } cases[] = {
        {"characters after the zero", L"D100\0XYZ"sv, L"D100", 0, 0x1234},
        {"too long only after the zero", afterZero, L"D100", 0, 0x1234},
        {"tab after the zero: no split number", L"5\0\tD100"sv, L"5", 0, 0x1234},
        {"tab before the zero", L"5\tD100\0\t7"sv, L"D100", 216, 5},
        {"backslash after the zero: no block", L"ER\0\\R10"sv, L"ER", 0, 0x1234},
        {"zero first", L"\0D100"sv, L"", 0, 0x1234},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        EdevCode answer = Device(0x20, 100);
        answer.ExtensionNumber = 0x1234;
        answer.Flags = 0x0040;
        gen().edevAnswer = answer;
        qltext::Text text(k.text);
        ASSERT_EQ(text.size(), k.text.size());

        ASSERT_EQ(ToRecord(text.get(), kConvertTextToEdevcode, true), QL_OK);
        EXPECT_EQ(std::wstring(gen().lastText), k.seen);
        EXPECT_EQ(gen().lastTextLength, k.seen.size());
        EXPECT_EQ(converted.ExtensionCode, k.extensionCode);
        EXPECT_EQ(uint32_t{converted.ExtensionNumber}, k.extensionNumber);
    }
}

// The check conversions split it the same way; a single-character device
// with Detail 0 is named by the first of the text's Length characters, so a
// zero first is the name: one character, a zero.
TEST_F(HostTextTest, CheckConversionsReadTheDeviceTextUpToItsFirstZero) {
    const struct {
        const char* what;
        std::wstring_view text;
        uint8_t deviceCode;
        std::wstring_view seen;
        std::wstring_view name;
    } cases[] = {
        {"tab after the zero", L"3\0\tD100"sv, 0x20, L"3", L"D"},
        {"tab before the zero", L"3\tD100\0\t9"sv, 0x20, L"D100", L"3D"},
        {"backslash after the zero", L"U1\0\\D100"sv, 0x20, L"U1", L"D"},
        {"single-character device",
         L"U\0"
         L"1\\K10"sv,
         0xA0, L"U", L"U"},
        {"single-character device, zero first", L"\0U1\\K10"sv, 0xA0, L"", L"\0"sv},
    };
    for (const auto& member : kCheckExports) {
        for (const auto& k : cases) {
            SCOPED_TRACE(::testing::Message() << member.name << ": " << k.what);
            gen().edevAnswer = Device(k.deviceCode, 100);
            qltext::CheckRequest request(k.text);
            ASSERT_EQ(request.deviceText().size(), k.text.size());
            ASSERT_EQ(member.call(cpu, request.get()), QL_OK);
            EXPECT_EQ(std::wstring(gen().lastText), k.seen);
            EXPECT_EQ(request.normalizedName(), k.name);
            EXPECT_EQ(request->NormalizedName.Length, k.name.size());
        }
    }
}

// The size check works on the whole text, Length characters: the length
// limit and the block-addressed rewrite count the characters after a zero;
// the code generator gets the characters before it.
TEST_F(HostTextTest, SizeCheckReadsTheLengthCharacters) {
    const std::wstring text99 = std::wstring(L"D100\0"sv) + std::wstring(94, L'X');
    const std::wstring text100 = text99 + L"X";
    const struct {
        const char* what;
        std::wstring_view text;
        uint32_t result;
        uint32_t generatorCalls;
        std::wstring_view seen;
    } cases[] = {
        {"characters after the zero", L"D100\0XYZ"sv, QL_OK, 1, L"D100"},
        {"99 characters with a zero", text99, QL_OK, 1, L"D100"},
        {"100 characters with a zero", text100, ERR_DEVICE_NAME, 0, L""},
        {"block number with a zero", L"ER\0\\R10"sv, ERR_BLOCK_NUMBER, 0, L""},
        {"zero first", L"\0D100"sv, QL_OK, 1, L""},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        fakes.Reset();
        gen().devAnswer.DeviceCode = 0x20;
        const qltext::Text text(k.text);
        ASSERT_EQ(text.size(), k.text.size());
        DevCode out{};
        EXPECT_EQ(DeviceSizeCheckConvert(cpu, text.get(), &out), k.result);
        EXPECT_EQ(gen().calls[kFakeChangeTextToDevcode], k.generatorCalls);
        if (k.generatorCalls != 0) {
            EXPECT_EQ(std::wstring(gen().lastText), k.seen);
        }
    }
}

// RadixConvert reads the text's Length characters: a zero among them is a
// character like any other that is no digit.
TEST_F(HostTextTest, RadixConvertReadsTheLengthCharacters) {
    constexpr int32_t kUntouched = -777;
    const struct {
        std::wstring_view text;
        int32_t radix;
        uint32_t result;
        int32_t value;
    } cases[] = {
        {L"12\0"
         L"3"sv,
         10, ERR_DEVICE_NUMBER, kUntouched},
        {L"12\0"sv, 10, ERR_DEVICE_NUMBER, kUntouched},
        {L"A\0"sv, 16, ERR_DEVICE_NUMBER, kUntouched},
        {L"\0"
         L"12"sv,
         10, ERR_DEVICE_NAME, kUntouched},
        {L"\0"sv, 16, ERR_DEVICE_NAME, kUntouched},
        {L"12", 10, QL_OK, 12},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::wstring(k.text)) + " radix " +
                     std::to_string(k.radix));
        const qltext::Text text(k.text);
        ASSERT_EQ(text.size(), k.text.size());
        int32_t value = kUntouched;
        EXPECT_EQ(RadixConvert(cpu, text.raw(), k.radix, &value), k.result);
        EXPECT_EQ(value, k.value);
    }
    // The same block read as its first two characters.
    const qltext::Text text(L"12\0"
                            L"3"sv);
    QLText shorter = text.raw();
    shorter.Length = 2;
    int32_t value = kUntouched;
    EXPECT_EQ(RadixConvert(cpu, shorter, 10, &value), QL_OK);
    EXPECT_EQ(value, 12);
}

} // namespace
