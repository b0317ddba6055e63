// Code generator libraries whose path holds characters beyond ASCII: the
// registry gives the path as UTF-16, and the bridge loads the file it names
// on both builds, characters outside the Basic Multilingual Plane included.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "support/TestSupport.h"
#include "support/TextEncoding.h"
#include "platform/TextCodec.h"

#if !defined(_WIN32)
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;

// A folder of this process beside the test binary, removed at the end.
class LibraryPathTest : public qltest::ModuleTest {
protected:
    void TearDown() override {
        ModuleTest::TearDown();
        std::error_code ignored;
        for (const fs::path& folder : folders_) fs::remove_all(folder, ignored);
    }

    static fs::path FileSystemPath(const std::wstring& path) {
        return fs::u8path(ql::platform::Utf8FromWide(path));
    }

    static std::wstring ProcessTag() {
#if defined(_WIN32)
        return L"";
#else
        return std::to_wstring(static_cast<long long>(getpid()));
#endif
    }

    // Copies the WKTR fake to <install>/CodeGenerator/<fileName>;
    // <install> is removed at tear-down.
    void PlaceFakeAt(const fs::path& install, const fs::path& fileName) {
        folders_.push_back(install);
        const fs::path codeGenerators = install / "CodeGenerator";
        std::error_code error;
        fs::remove_all(install, error);
        fs::create_directories(codeGenerators, error);
        EXPECT_FALSE(error) << "cannot create " << codeGenerators.u8string();
        const fs::path fake =
            FileSystemPath(qltest::ExecutableDirectory() + L"CodeGenerator" +
                           qltest::PathSeparator() + qltest::LibraryFileName(L"FakeGenWKTR"));
        fs::copy_file(fake, codeGenerators / fileName, fs::copy_options::overwrite_existing, error);
        EXPECT_FALSE(error) << "cannot copy " << fake.u8string();
    }

    // Whether a CPU object opened for WKTR selected a code generator.
    bool GeneratorSelected() {
        QLCommunicationCPU* cpu = OpenedCpu(qltest::kCpuCodeWKTR);
        uint32_t values[4] = {};
        return DeviceSequenceConvert(cpu, 0, &values[0], &values[1], &values[2], &values[3], 0,
                                     0) != ERR_GENERATOR_NOT_OPEN;
    }

private:
    std::vector<fs::path> folders_;
};

struct PathCase {
    const char* name;
    std::wstring characters;
};
void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

class LibraryPathLoads : public LibraryPathTest, public ::testing::WithParamInterface<PathCase> {};

// The folder and the file name both hold the characters; the module's load
// of the file shares the state of the test's own load of it.
TEST_P(LibraryPathLoads, FromTheRegisteredFolderAndFileName) {
    const std::wstring& characters = GetParam().characters;
    const std::wstring install = qltest::InstallDirectory() + L"path-" + characters + ProcessTag();
    const std::wstring fileName = qltest::LibraryFileName(L"Fake" + characters);
    PlaceFakeAt(FileSystemPath(install), FileSystemPath(fileName));
    registry.SetString(qltest::kKeyCurrentVersion, L"InstallPath",
                       install + qltest::PathSeparator());
    registry.SetString(qltest::kKeyCodeGeneratorWKTR, L"CodeGeneratorName", fileName);

    const qltest::FakeLibrary copy(qltest::FakeLibrary::AtPath{
        install + qltest::PathSeparator() + L"CodeGenerator" + qltest::PathSeparator() + fileName});
    copy.Reset();
    EXPECT_TRUE(GeneratorSelected());
    EXPECT_EQ(copy.State().calls[kFakeObjectNew], 1u);
    EXPECT_EQ(copy.State().calls[kFakeOpen], 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Characters, LibraryPathLoads,
    ::testing::Values(PathCase{"Latin", L"\u00DCn\u00EF"}, PathCase{"Japanese", L"\u65E5\u672C"},
                      PathCase{"BeyondTheBasicPlane", L"\U0001F40D\U0002000B"},
                      PathCase{"Mixed", L"\u00DC\U0001F40Dx\U0002000B\u65E5"},
                      // UTF-16 D800 DC00, D801 DC00, D83D DC00, DBFF DFFF
                      PathCase{"SurrogateEdges", L"\U00010000\U00010400\U0001F400\U0010FFFF"}),
    [](const ::testing::TestParamInfo<PathCase>& info) { return info.param.name; });

#if !defined(_WIN32)
// Linux: a surrogate without its partner names no character, so there is
// no UTF-8 for it. The path is refused even though a file exists under the
// bytes that a unit-by-unit encoding would give (ED A0 BD for D83D).
TEST_F(LibraryPathTest, LoneSurrogateInThePathIsRefused) {
    const std::string narrowInstall = ql::platform::Utf8FromWide(qltest::InstallDirectory()) +
                                      "lone-\xED\xA0\xBD" +
                                      ql::platform::Utf8FromWide(ProcessTag());
    const std::wstring fileName = qltest::LibraryFileName(L"FakeLone");
    PlaceFakeAt(fs::path(narrowInstall), FileSystemPath(fileName));

    std::vector<uint8_t> bytes = qltest::ToUtf16Le(qltest::InstallDirectory() + L"lone-");
    bytes.insert(bytes.end(), {0x3D, 0xD8});
    for (const uint8_t byte : qltest::ToUtf16Le(ProcessTag() + L"/")) bytes.push_back(byte);
    bytes.insert(bytes.end(), {0, 0});
    registry.SetRaw(qltest::kKeyCurrentVersion, L"InstallPath", qltest::kRegSz, bytes);
    registry.SetString(qltest::kKeyCodeGeneratorWKTR, L"CodeGeneratorName", fileName);

    EXPECT_FALSE(GeneratorSelected());
}
#endif

} // namespace
