// Extended device code back to text: DeviceConvert with request type 3.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "support/TestSupport.h"

namespace {

// Drives one conversion, record to text, against a fake code generator whose answer the test sets
// beforehand. The fixture keeps one opened CPU, one filled record and one output text that starts
// as "old". A test stores an answer with Answer, calls Convert, then compares the result code, the
// text and what the fake received. The answer has to be stored before the call, because the fake
// hands it out during the conversion.
constexpr uint32_t kEdevcodeToText = 3;

class EdevcodeToTextTest : public qltest::ModuleTest {
protected:
    void SetUp() override {
        ModuleTest::SetUp();
        cpu = OpenedCpu();
        // The fields get nonzero values, and the multi-byte ones differ from byte to byte, so a
        // dropped, swapped or truncated field shows up in the byte comparison of the record.
        record.DeviceCode = 0x20;
        record.ExtensionCode = 0xD8;
        record.DeviceNumber = 0x01020304;
        record.ExtensionNumber = 0x05060708;
        record.Flags = 0x8040;
        record.AuxWord = 0x0A0B;
        record.OptionByte = 0x80;
        record.LastByte = 0x0F;
    }

    FakeState& gen() const { return fakes.wktr.State(); }

    void Answer(const std::wstring& text) const {
        // copy writes no terminator and stops at the buffer's size, so a 128-character answer
        // fills the buffer without a zero. The length is therefore passed separately.
        text.copy(gen().textAnswer, kEdevTextBufferChars);
        gen().textAnswerLength = static_cast<uint32_t>(text.size());
    }

    // The record goes in element 2, the text comes back in element 1; the
    // other elements are never read.
    uint32_t Convert(const EdevCode* edev, QLCommunicationCPU* on = nullptr) {
        // The filler elements are small integers cast to pointers, not usable addresses: following
        // one would most likely crash the test instead of passing unnoticed.
        void* parameters[6] = {reinterpret_cast<void*>(1),  text.get(),
                               const_cast<EdevCode*>(edev), reinterpret_cast<void*>(3),
                               reinterpret_cast<void*>(4),  reinterpret_cast<void*>(5)};
        ConvertRequest request{kEdevcodeToText, parameters};
        return DeviceConvert(on != nullptr ? on : cpu, &request);
    }

    QLCommunicationCPU* cpu = nullptr;
    EdevCode record{};
    qltext::Text text{L"old"};
};

TEST_F(EdevcodeToTextTest, HandsOverTheCodeGeneratorsText) {
    Answer(L"D100");
    ASSERT_EQ(Convert(&record), QL_OK);
    EXPECT_EQ(text, L"D100");
    EXPECT_EQ(gen().lastEdevToTextMode, kCodegenModeRangeCheck);
    EXPECT_EQ(std::memcmp(&gen().lastEdev, &record, sizeof record), 0) << "all 16 bytes";
}

TEST_F(EdevcodeToTextTest, TakesTheTextUpToItsFirstZero) {
    const struct {
        const char* what;
        // The answer with a zero inside is built with an explicit count of 5; from the literal
        // alone the string would end at "X1" and the case would test nothing.
        std::wstring answer;
        std::wstring expected;
    } cases[] = {
        {"no characters", L"", L""},
        {"127 characters", std::wstring(127, L'W'), std::wstring(127, L'W')},
        {"a zero inside", std::wstring(L"X1\0Y2", 5), L"X1"},
        // The whole buffer without a zero: its 128 characters, nothing beyond.
        {"128 characters", std::wstring(128, L'Z'), std::wstring(128, L'Z')},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        Answer(k.answer);
        // Put back before each case, so that the empty answer has to clear the text and no case
        // passes on the previous one's result.
        text.assign(L"old");
        ASSERT_EQ(Convert(&record), QL_OK);
        EXPECT_EQ(text, k.expected);
    }
}

TEST_F(EdevcodeToTextTest, NeverWritesTheCallersRecord) {
    gen().scribbleRecord = true;
    Answer(L"D100");
    const EdevCode before = record;
    ASSERT_EQ(Convert(&record), QL_OK);
    EXPECT_EQ(std::memcmp(&record, &before, sizeof record), 0);
}

TEST_F(EdevcodeToTextTest, FailuresLeaveTheTextAsItWas) {
    // A null record is refused before the code generator is reached, hence the zero call count.
    EXPECT_EQ(Convert(nullptr), ERR_DEVICE_NAME);
    EXPECT_EQ(gen().calls[kFakeChangeEdevToTextcode], 0u);
    EXPECT_EQ(text, L"old");

    Answer(L"D100");
    // A usable answer is waiting in the fake, yet a failing call must not copy it. ERR_DEVICE_NAME
    // is among the codes although the module also returns it by itself.
    for (const uint32_t failure : {0x04080001u, ERR_DEVICE_NAME, 1u}) {
        gen().result[kFakeChangeEdevToTextcode] = failure;
        EXPECT_EQ(Convert(&record), failure) << "returned as the code generator gave it";
        EXPECT_EQ(text, L"old");
    }

    // The fake still holds failure 1 from the loop's last round, so ERR_GENERATOR_NOT_OPEN shows
    // that the unopened CPU was stopped before the call.
    EXPECT_EQ(Convert(&record, NewCpu()), ERR_GENERATOR_NOT_OPEN);
    EXPECT_EQ(text, L"old");
}

} // namespace
