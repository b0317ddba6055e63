// The hostile code generator (tests/hostile), driven by scripts of its own
// for each way it misbehaves: buffers of the wrong size, texts that fill
// the whole buffer without a terminator, and failures after it has written
// its outputs. The module's answer and the caller's outputs are checked;
// the hostile library itself aborts at any breach of the interface.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "LibraryCounter.h"
#include "hostile/HostileCodeGenerator.h"
#include "support/PlatformOverride.h"
#include "support/TestSupport.h"

namespace {

// Script bytes, as HostileCodeGenerator.cpp draws them.
constexpr uint8_t kSuccess = 0x00; // a result byte below 0xA0
constexpr uint8_t kFailure = 0xA0; // failures[0xA0 % 7] = 0x04080002
constexpr uint32_t kScriptedFailure = 0x04080002u;
constexpr uint8_t kFirstListed = 0x00; // a pick of the first listed value
// A whole EdevCode of listed values: device, extension choice, extension,
// numbers, flags, aux word (2 bytes), option, last byte.
const std::vector<uint8_t> kRecord(10, kFirstListed);
// Text lengths: index 6 of {0, 1, 4, 99, 126, 127, 128, 128}; 2 gives 4.
constexpr uint8_t kTextOf128 = 6;
constexpr uint8_t kTextOf4 = 2;
// Machine code buffer sizes: on success {4, 4, 8, 5, 0}, on failure
// {0, 1, 2, 3, 4, 8}.
constexpr uint8_t kSuccessBufferOf5 = 3;
constexpr uint8_t kSuccessNoBuffer = 4;
constexpr uint8_t kFailureBufferOf1 = 1;

std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

std::vector<void*> g_freed;
void (*g_free)(void*) = nullptr;
void WatchedFree(void* memory) {
    g_freed.push_back(memory);
    g_free(memory);
}

// The three hostile libraries registered as W, WKTR and WPQ, a CPU object
// opened for WKTR, and WKTR's script set before each call.
class HostileCodeGenerator : public ::testing::Test {
protected:
    void SetUp() override {
        registry.RegisterCodeGenerators(L"QLHostileGenW", L"QLHostileGenWKTR", L"QLHostileGenWPQ");
        const std::wstring path = qltest::ExecutableDirectory() + L"CodeGenerator" +
                                  qltest::PathSeparator() +
                                  qltest::LibraryFileName(L"QLHostileGenWKTR");
        library_ = ql::platform::Native().loadLibrary(path);
        ASSERT_NE(library_, nullptr) << "the hostile code generator is not built";
        seed_ = reinterpret_cast<PFN_HostileSeed>(
            ql::platform::Native().findSymbol(library_, "HostileSeed"));
        live_ = reinterpret_cast<PFN_HostileLiveHandles>(
            ql::platform::Native().findSymbol(library_, "HostileLiveHandles"));
        ASSERT_NE(seed_, nullptr);
        ASSERT_NE(live_, nullptr);
        Seed({});
        g_free = platform.Saved().freeTaskMemory;
        platform.Table().freeTaskMemory = WatchedFree;
        g_freed.clear();
        cpu = CommunicationCPUKTR();
        ASSERT_NE(cpu, nullptr);
        DeviceCheckTableMake2(cpu, nullptr, qltest::kCpuCodeWKTR);
    }
    void TearDown() override {
        if (cpu != nullptr) DeleteCPU(cpu);
        if (live_ != nullptr) {
            EXPECT_EQ(live_(), 0u) << "an object of the code generator was not deleted";
        }
        if (library_ != nullptr) ql::platform::Native().freeLibrary(library_);
    }
    void Seed(const std::vector<uint8_t>& script) { seed_(script.data(), script.size()); }

    qltest::TestRegistry registry;
    qltest::PlatformOverride platform;
    QLCommunicationCPU* cpu = nullptr;

private:
    ql::platform::LibraryHandle library_ = nullptr;
    PFN_HostileSeed seed_ = nullptr;
    PFN_HostileLiveHandles live_ = nullptr;
};

// ------------------------------------------------------------ NOP code

// A failure that still hands out a buffer, of one byte: the default code,
// the buffer freed, and nothing of it read.
TEST_F(HostileCodeGenerator, NopCodeFailureWithAShortBufferGivesTheDefault) {
    Seed({kFailure, kFailureBufferOf1, 0x99});
    EXPECT_EQ(GetNopCodeData(cpu), 0xE040u);
    EXPECT_EQ(g_freed.size(), 1u);
}

TEST_F(HostileCodeGenerator, NopCodeSuccessWithoutABufferGivesTheDefault) {
    Seed({kSuccess, kSuccessNoBuffer});
    EXPECT_EQ(GetNopCodeData(cpu), 0xE040u);
    EXPECT_TRUE(g_freed.empty());
}

// A buffer longer than four bytes: its first four are the code.
TEST_F(HostileCodeGenerator, NopCodeFromALongerBufferIsItsFirstFourBytes) {
    Seed({kSuccess, kSuccessBufferOf5, 0x11, 0x22, 0x33, 0x44, 0x55});
    EXPECT_EQ(GetNopCodeData(cpu), 0x44332211u);
    EXPECT_EQ(g_freed.size(), 1u);
}

// ------------------------------------------------------ record to text

struct RecordToText {
    qltext::Text text{L"before"};
    EdevCode edev{0x20, 0, 100, 0, 0, 0, 0, 0};
    qltext::ConvertCall request{kConvertEdevcodeToText, text.get(), &edev};
};

// 128 characters and no terminator: the text is those 128 characters,
// nothing past the buffer is read, and the host's record stays as it was
// though the code generator wrote over its copy.
TEST_F(HostileCodeGenerator, TextFillingTheWholeBufferIsTakenWhole) {
    RecordToText call;
    const EdevCode before = call.edev;
    Seed(Join({kRecord, {kTextOf128}, std::vector<uint8_t>(128, kFirstListed), {kSuccess}}));
    EXPECT_EQ(DeviceConvert(cpu, call.request.get()), QL_OK);
    EXPECT_EQ(call.text, std::wstring(128, L'D'));
    EXPECT_EQ(std::memcmp(&call.edev, &before, sizeof before), 0);
}

// A failure after the text and the record were written: the code
// generator's result, the host's text and record untouched.
TEST_F(HostileCodeGenerator, RecordToTextFailureAfterWritingLeavesTheHostsOutputs) {
    RecordToText call;
    const EdevCode before = call.edev;
    Seed(Join({kRecord, {kTextOf4}, std::vector<uint8_t>(4, kFirstListed), {kFailure}}));
    EXPECT_EQ(DeviceConvert(cpu, call.request.get()), kScriptedFailure);
    EXPECT_EQ(call.text, L"before");
    EXPECT_EQ(std::memcmp(&call.edev, &before, sizeof before), 0);
}

// ------------------------------------------------------ text to record

// The record is written, then the conversion fails: ERR_DEVICE_NAME with
// no output written, for each of the six text conversions.
TEST_F(HostileCodeGenerator, TextToRecordFailureAfterWritingLeavesEveryOutput) {
    using Convert = uint32_t (*)(QLCommunicationCPU*, ConvertRequest*);
    struct Conversion {
        Convert convert;
        uint32_t type;
    };
    const Conversion conversions[] = {{DeviceConvert, kConvertTextToEdevcode},
                                      {DeviceConvert, kConvertTextToEdevcodeDetail},
                                      {DeviceConvert, kConvertTextToEdevcodeNoRangeCheck},
                                      {DeviceConvert, kConvertTextToEdevcodeDetailNoRangeCheck},
                                      {DeviceConvertEX, kConvertTextToEdevcode},
                                      {DeviceConvertEX, kConvertTextToEdevcodeNoRangeCheck}};
    for (const Conversion& conversion : conversions) {
        const Convert convert = conversion.convert;
        const uint32_t type = conversion.type;
        {
            SCOPED_TRACE(::testing::Message()
                         << "type " << type << (convert == DeviceConvertEX ? " EX" : ""));
            qltext::Text text(L"D100");
            EdevCode edev;
            std::memset(&edev, 0x5A, sizeof edev);
            int32_t points = 3;
            uint32_t unit = 0x5A5A5A5Au;
            uint32_t address = 0x5A5A5A5Au;
            qltext::ConvertCall request(type, text.get(), &edev, &points, &unit, &address);
            Seed(Join({kRecord, {kFailure}}));
            EXPECT_EQ(convert(cpu, request.get()), ERR_DEVICE_NAME);
            EdevCode untouched;
            std::memset(&untouched, 0x5A, sizeof untouched);
            EXPECT_EQ(std::memcmp(&edev, &untouched, sizeof edev), 0);
            EXPECT_EQ(points, 3);
            EXPECT_EQ(unit, 0x5A5A5A5Au);
            EXPECT_EQ(address, 0x5A5A5A5Au);
            EXPECT_EQ(text, L"D100");
        }
    }
}

// ------------------------------------------------------------ sequence

// The entry is written, then the conversion fails: its result, the four
// values as they were.
TEST_F(HostileCodeGenerator, SequenceFailureAfterWritingLeavesTheValues) {
    uint32_t values[4] = {1, 2, 3, 4};
    Seed(Join({std::vector<uint8_t>(16, 0xEE), {kFailure}}));
    EXPECT_EQ(DeviceSequenceConvert(cpu, 0, &values[0], &values[1], &values[2], &values[3], 0, 0),
              kScriptedFailure);
    EXPECT_EQ(values[0], 1u);
    EXPECT_EQ(values[1], 2u);
    EXPECT_EQ(values[2], 3u);
    EXPECT_EQ(values[3], 4u);
    Seed(Join({std::vector<uint8_t>(16, 0xEE), {kSuccess}}));
    EXPECT_EQ(DeviceSequenceConvert(cpu, 0, &values[0], &values[1], &values[2], &values[3], 0, 0),
              QL_OK);
    EXPECT_EQ(values[0], 0xEEEEEEEEu);
    EXPECT_EQ(values[3], 0xEEEEEEEEu);
}

} // namespace
