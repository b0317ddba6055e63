// Code generator libraries that fail: files that do not load, libraries
// that lack exports, an "ObjectNew" that answers 0.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "LibraryCounter.h"
#include "support/TestSupport.h"
#include "support/TextEncoding.h"
#include "platform/TextCodec.h"

namespace {

using qlfault::LibraryCounter;
using qltest::TestRegistry;

// Every conversion, table and sequence entry once, with plain arguments;
// the answers are not looked at, only that the calls return. (The NOP code
// is left out: an unscripted fake's "ChangePToMcode" hands out a buffer
// shorter than the 4 bytes it promises.)
void UseEveryEntry(QLCommunicationCPU* cpu, uint32_t cpuCode) {
    const std::vector<uint8_t> list = qltest::ParameterList(qltest::ParameterWords({{0x0307, 1}}));
    DeviceCheckTableMake2(cpu, list.data(), cpuCode);
    QLCallParameterBlockSet(cpu, list.data() + 4, 8);
    qltext::Text text(L"D100");
    EdevCode edev{};
    int32_t points = 1;
    uint32_t unit = 0;
    uint32_t address = 0;
    for (uint32_t type : {0u, 1u, 3u, 10u, 11u}) {
        qltext::ConvertCall request(type, text.get(), &edev, &points, &unit, &address);
        DeviceConvert(cpu, request.get());
        DeviceConvertEX(cpu, request.get());
    }
    qltext::CheckRequest check(L"D100", -1);
    DeviceCheckConvert(cpu, check.get());
    DeviceCheckConvertNoRangeCheck(cpu, check.get());
    DevCode dev{};
    DeviceSizeCheckConvert(cpu, text.get(), &dev);
    uint32_t values[4] = {1, 2, 3, 4};
    DeviceSequenceConvert(cpu, 0, &values[0], &values[1], &values[2], &values[3], 0, 0);
}

std::wstring FakePath(const std::wstring& baseName) {
    return qltest::ExecutableDirectory() + L"CodeGenerator" + qltest::PathSeparator() +
           qltest::LibraryFileName(baseName);
}

// ----------------------------------------------------- files that fail

class UnloadableLibrary : public ::testing::Test {
protected:
    TestRegistry registry;
    LibraryCounter libraries;
};

// A missing file and a file that is no library leave their library absent;
// the others are loaded and work, and everything is released.
TEST_F(UnloadableLibrary, OtherLibrariesStillServe) {
    const std::wstring notALibrary =
        L"fault_not_a_library_" +
        std::to_wstring(::testing::UnitTest::GetInstance()->random_seed());
    {
        std::ofstream file(ql::platform::Utf8FromWide(FakePath(notALibrary)), std::ios::binary);
        file << "this is no library";
    }
    qltest::Fakes fakes;
    for (const auto& names :
         {std::vector<std::wstring>{L"NoSuchLibrary", L"FakeGenWKTR", L"FakeGenWPQ"},
          std::vector<std::wstring>{notALibrary, L"FakeGenWKTR", L"FakeGenWPQ"}}) {
        registry.RegisterCodeGenerators(names[0], names[1], names[2]);
        fakes.Reset();
        const uint32_t loadedBefore = libraries.Loaded();
        QLCommunicationCPU* cpu = CommunicationCPUKTR();
        ASSERT_NE(cpu, nullptr);
        EXPECT_EQ(libraries.Loaded() - loadedBefore, 2u);
        UseEveryEntry(cpu, qltest::kCpuCodeW);
        EXPECT_EQ(fakes.wktr.State().calls[kFakeChangeTextToEdevcode], 0u);
        UseEveryEntry(cpu, qltest::kCpuCodeWKTR);
        EXPECT_GT(fakes.wktr.State().calls[kFakeChangeTextToEdevcode], 0u);
        DeleteCPU(cpu);
        EXPECT_EQ(libraries.Held(), 0);
        EXPECT_EQ(fakes.wktr.State().calls[kFakeObjectDelete], 1u);
        EXPECT_EQ(fakes.wpq.State().calls[kFakeObjectDelete], 1u);
    }
    std::remove(ql::platform::Utf8FromWide(FakePath(notALibrary)).c_str());
}

// ---------------------------------------------------- missing exports

struct MissingExport {
    const char* name;
    const wchar_t* library;
};

class LibraryWithoutExports : public ::testing::TestWithParam<MissingExport> {
protected:
    TestRegistry registry;
    LibraryCounter libraries;
};

// Whatever the library lacks, no missing entry point is called, every
// operation returns, and DeleteCPU leaves no library loaded.
TEST_P(LibraryWithoutExports, IsNeverCalledThroughAMissingEntry) {
    const std::wstring name = GetParam().library;
    registry.RegisterCodeGenerators(name, name, name);
    QLCommunicationCPU* cpu = CommunicationCPUKTR();
    ASSERT_NE(cpu, nullptr);
    for (uint32_t code : {qltest::kCpuCodeW, qltest::kCpuCodeWKTR, qltest::kCpuCodeWPQ})
        UseEveryEntry(cpu, code);
    DeleteCPU(cpu);
    EXPECT_EQ(libraries.Held(), 0);
    EXPECT_FALSE(LibraryCounter::Resident(FakePath(name)));
}

INSTANTIATE_TEST_SUITE_P(
    Exports, LibraryWithoutExports,
    ::testing::Values(MissingExport{"NoObjectNew", L"FakeGenNoObjectNew"},
                      MissingExport{"NoObjectDelete", L"FakeGenNoObjectDelete"},
                      MissingExport{"NoEntryPoints", L"FakeGenNoEntries"},
                      MissingExport{"NoOpen", L"FakeGenNoOpen"},
                      MissingExport{"NoClose", L"FakeGenNoClose"}),
    [](const ::testing::TestParamInfo<MissingExport>& info) { return info.param.name; });

// A library without its conversion entry points is loaded, and its
// object is made and deleted; the conversions report failures.
TEST(LibraryWithoutEntryPoints, ConversionsReportFailure) {
    TestRegistry registry;
    registry.RegisterCodeGenerators(L"FakeGenW", L"FakeGenNoEntries", L"FakeGenWPQ");
    qltest::FakeLibrary noEntries(L"FakeGenNoEntries");
    noEntries.Reset();
    QLCommunicationCPU* cpu = CommunicationCPUKTR();
    ASSERT_NE(cpu, nullptr);
    EXPECT_EQ(noEntries.State().calls[kFakeObjectNew], 1u);
    DeviceCheckTableMake2(cpu, nullptr, qltest::kCpuCodeWKTR);
    qltext::Text text(L"D100");
    EdevCode edev{};
    int32_t points = -1;
    uint32_t unit = 0;
    uint32_t address = 0;
    qltext::ConvertCall request(kConvertTextToEdevcode, text.get(), &edev, &points, &unit,
                                &address);
    EXPECT_EQ(DeviceConvert(cpu, request.get()), ERR_DEVICE_NAME);
    request->Type = kConvertEdevcodeToText;
    EXPECT_NE(DeviceConvert(cpu, request.get()), QL_OK);
    EXPECT_EQ(text, L"D100");
    uint32_t values[4] = {1, 2, 3, 4};
    EXPECT_NE(DeviceSequenceConvert(cpu, 0, &values[0], &values[1], &values[2], &values[3], 0, 0),
              QL_OK);
    EXPECT_EQ(values[0], 1u);
    EXPECT_EQ(GetNopCodeData(cpu), 0xE040u);
    DeleteCPU(cpu);
    EXPECT_EQ(noEntries.State().calls[kFakeObjectDelete], 1u);
}

// A library that lacks only "Open" is loaded, its object made, and it is
// selected all the same: its conversions serve, and DeleteCPU closes it
// (the object and then the bridge, as for any selected library) and deletes
// its object.
TEST(LibraryWithoutOpen, IsSelectedAndServes) {
    TestRegistry registry;
    registry.RegisterCodeGenerators(L"FakeGenW", L"FakeGenNoOpen", L"FakeGenWPQ");
    qltest::FakeLibrary noOpen(L"FakeGenNoOpen");
    noOpen.Reset();
    LibraryCounter libraries;
    QLCommunicationCPU* cpu = CommunicationCPUKTR();
    ASSERT_NE(cpu, nullptr);
    EXPECT_EQ(libraries.Loaded(), 3u);
    EXPECT_EQ(noOpen.State().calls[kFakeObjectNew], 1u);
    const std::vector<uint8_t> list =
        qltest::ParameterList(qltest::ParameterWords({{0x0307, 1, 2}}));
    DeviceCheckTableMake2(cpu, list.data(), qltest::kCpuCodeWKTR);
    EXPECT_EQ(DevicePointTableSizeGet(cpu), 5u * 2 + 4);
    noOpen.State().seqOut = EDevListEntry{9, 8, 7, 6};
    uint32_t values[4] = {1, 2, 3, 4};
    EXPECT_EQ(DeviceSequenceConvert(cpu, 0, &values[0], &values[1], &values[2], &values[3], 0, 0),
              QL_OK);
    EXPECT_EQ(values[0], 9u);
    EXPECT_EQ(noOpen.State().calls[kFakeChangeEDevListToMonitorSequence], 1u);
    DeleteCPU(cpu);
    EXPECT_EQ(noOpen.State().calls[kFakeClose], 2u);
    EXPECT_EQ(noOpen.State().calls[kFakeObjectDelete], 1u);
    EXPECT_EQ(libraries.Held(), 0);
}

// A library that lacks only "Close" is opened and used; DeleteCPU skips the
// close it cannot make and still deletes the object and unloads it.
TEST(LibraryWithoutClose, IsReleasedWithoutAClose) {
    TestRegistry registry;
    registry.RegisterCodeGenerators(L"FakeGenW", L"FakeGenNoClose", L"FakeGenWPQ");
    qltest::FakeLibrary noClose(L"FakeGenNoClose");
    noClose.Reset();
    LibraryCounter libraries;
    QLCommunicationCPU* cpu = CommunicationCPUKTR();
    ASSERT_NE(cpu, nullptr);
    DeviceCheckTableMake2(cpu, nullptr, qltest::kCpuCodeWKTR);
    EXPECT_EQ(noClose.State().calls[kFakeOpen], 1u);
    DeleteCPU(cpu);
    EXPECT_EQ(noClose.State().calls[kFakeObjectDelete], 1u);
    EXPECT_EQ(noClose.State().lastHandle[kFakeObjectDelete], noClose.State().objectHandle);
    EXPECT_EQ(libraries.Held(), 0);
}

// ------------------------------------------------------ ObjectNew == 0

// A handle of 0 is a handle like any other: the library is used with it
// and gets it back in "ObjectDelete".
TEST(ObjectNewAnswersZero, TheHandleIsUsedAndReturned) {
    TestRegistry registry;
    registry.RegisterCodeGenerators();
    qltest::Fakes fakes;
    fakes.Reset();
    fakes.wktr.State().objectHandle = 0;
    QLCommunicationCPU* cpu = CommunicationCPUKTR();
    ASSERT_NE(cpu, nullptr);
    DeviceCheckTableMake2(cpu, nullptr, qltest::kCpuCodeWKTR);
    EXPECT_EQ(fakes.wktr.State().calls[kFakeOpen], 1u);
    EXPECT_EQ(fakes.wktr.State().lastHandle[kFakeOpen], 0u);
    DeleteCPU(cpu);
    EXPECT_EQ(fakes.wktr.State().calls[kFakeObjectDelete], 1u);
    EXPECT_EQ(fakes.wktr.State().lastHandle[kFakeObjectDelete], 0u);
}

} // namespace
