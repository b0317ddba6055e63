// DeviceConvert and DeviceConvertEX through the exports: types without a
// row change nothing and reach no code generator; type 3 fills the text of
// element 1 from the record of element 2.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "host/HostTexts.h"
#include "support/TestSupport.h"

namespace {

using namespace qltest;

// Calls the two convert exports on an opened CPU object and checks what they leave behind. The
// fixture owns everything a call can write to, preset with recognizable values, and Convert passes
// pointers to these members, so a stray write shows up as a changed member. The fake WKTR library
// counts the conversions that reach it and supplies the answer text.
class ConvertDispatchTest : public ModuleTest {
protected:
    void SetUp() override {
        ModuleTest::SetUp();
        cpu = OpenedCpu();
        std::memset(&edev, 0x5A, sizeof edev);
    }
    FakeState& Library() { return fakes.wktr.State(); }
    // Adds both directions, so one zero rules out either conversion.
    uint32_t ConversionCalls() {
        return Library().calls[kFakeChangeTextToEdevcode] +
               Library().calls[kFakeChangeEdevToTextcode];
    }

    QLCommunicationCPU* cpu = nullptr;
    qltext::Text text{L"D100"};
    EdevCode edev{};
    int32_t points = 7;
    uint32_t unit = 0xAAAAAAAAu;
    uint32_t address = 0xBBBBBBBBu;

    uint32_t Convert(uint32_t type, bool ex = false) {
        qltext::ConvertCall call(type, text.get(), &edev, &points, &unit, &address);
        return ex ? DeviceConvertEX(cpu, call.get()) : DeviceConvert(cpu, call.get());
    }
};

TEST_F(ConvertDispatchTest, TypesWithoutARowReturnZeroAndChangeNothing) {
    EdevCode untouched;
    // Copies raw bytes, padding included, so that memcmp can compare the whole record later.
    std::memcpy(&untouched, &edev, sizeof edev);
    const texts::TextState textBefore = texts::StateOf(*text.get());
    for (uint32_t type : {2u, 4u, 5u, 6u, 7u, 8u, 9u, 12u, 100u}) {
        SCOPED_TRACE(type);
        EXPECT_EQ(Convert(type), QL_OK);
    }
    // Type 3 appears here and not in the list above: DeviceConvert converts with it,
    // DeviceConvertEX does nothing.
    for (uint32_t type : {1u, 2u, 3u, 11u, 12u}) {
        SCOPED_TRACE(type);
        EXPECT_EQ(Convert(type, true), QL_OK);
    }
    EXPECT_EQ(text, L"D100");
    EXPECT_TRUE(texts::Unchanged(textBefore, *text.get()));
    EXPECT_EQ(std::memcmp(&edev, &untouched, sizeof edev), 0);
    EXPECT_EQ(points, 7);
    EXPECT_EQ(unit, 0xAAAAAAAAu);
    EXPECT_EQ(address, 0xBBBBBBBBu);
    EXPECT_EQ(ConversionCalls(), 0u);
}

TEST_F(ConvertDispatchTest, RecordToTextFillsTheTextOfElementOne) {
    const std::wstring answer = L"D100";
    std::copy(answer.begin(), answer.end(), Library().textAnswer);
    // The copy above writes no terminator; the length is passed separately.
    Library().textAnswerLength = static_cast<uint32_t>(answer.size());
    edev.DeviceCode = 0x20;
    EdevCode given;
    std::memcpy(&given, &edev, sizeof edev);
    // The fixture's text is already "D100", the expected answer, so without this a call that wrote
    // nothing would pass.
    text.assign(L"old");

    EXPECT_EQ(Convert(kConvertEdevcodeToText), QL_OK);
    EXPECT_EQ(text, L"D100");
    EXPECT_EQ(std::memcmp(&edev, &given, sizeof edev), 0);
    EXPECT_EQ(Library().calls[kFakeChangeEdevToTextcode], 1u);
    EXPECT_EQ(points, 7);
    EXPECT_EQ(unit, 0xAAAAAAAAu);
    EXPECT_EQ(address, 0xBBBBBBBBu);
}

} // namespace
