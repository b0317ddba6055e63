// Linux: the registry file is the registry, read at every factory call. A
// rewrite that keeps the file's size and timestamp is seen all the same, and
// an unchanged file gives the same answers every time.
#if !defined(_WIN32)

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/Host.h"
#include "platform/Registry.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

class RegistryFileRewriteTest : public qltest::ModuleTest {
protected:
    std::string FileBytes() const {
        std::ifstream file(registry.FilePath(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    // Replaces `from` by `to` (of the same length) in the file, and gives
    // the file its old timestamp back.
    void RewriteInPlace(const std::string& from, const std::string& to) {
        ASSERT_EQ(from.size(), to.size());
        const fs::file_time_type stamp = fs::last_write_time(registry.FilePath());
        std::string bytes = FileBytes();
        const size_t at = bytes.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        const size_t size = bytes.size();
        bytes.replace(at, from.size(), to);
        registry.SetFileContents(bytes);
        fs::last_write_time(registry.FilePath(), stamp);
        ASSERT_EQ(fs::file_size(registry.FilePath()), size);
        ASSERT_EQ(fs::last_write_time(registry.FilePath()), stamp);
    }

    // Builds an object and releases it; which fakes it asked for an object.
    std::string FakesLoadedByTheFactory() {
        fakes.Reset();
        Release(NewCpu());
        std::string loaded;
        if (fakes.w.State().calls[kFakeObjectNew] != 0) loaded += 'W';
        if (fakes.wktr.State().calls[kFakeObjectNew] != 0) loaded += 'K';
        if (fakes.wpq.State().calls[kFakeObjectNew] != 0) loaded += 'P';
        return loaded;
    }
};

TEST_F(RegistryFileRewriteTest, RewriteOfTheSameSizeAndTimestampIsSeen) {
    ASSERT_EQ(FakesLoadedByTheFactory(), "WKP");
    // A name that no library has, then the right one again.
    RewriteInPlace("FakeGenWKTR.so", "FakeGenWKTX.so");
    EXPECT_EQ(FakesLoadedByTheFactory(), "WP");
    RewriteInPlace("FakeGenWKTX.so", "FakeGenWKTR.so");
    EXPECT_EQ(FakesLoadedByTheFactory(), "WKP");
    // The install path, which every library's path starts with.
    const std::string installPath = "\"InstallPath\"=\"/";
    RewriteInPlace(installPath, "\"InstallPath\"=\"X");
    EXPECT_EQ(FakesLoadedByTheFactory(), "");
}

TEST_F(RegistryFileRewriteTest, UnchangedFileGivesTheSameAnswers) {
    registry.RemoveKey(qltest::kKeyCodeGeneratorWPQ);
    for (int call = 0; call < 3; ++call) {
        SCOPED_TRACE(call);
        EXPECT_EQ(FakesLoadedByTheFactory(), "WK");
    }
}

TEST_F(RegistryFileRewriteTest, AnotherFileNamedByTheVariableIsSeen) {
    ASSERT_EQ(FakesLoadedByTheFactory(), "WKP");
    ql::platform::SetEnvironmentValue(ql::platform::kRegistryFileVariable,
                                      registry.FilePath() + ".missing");
    EXPECT_EQ(FakesLoadedByTheFactory(), "");
    ql::platform::SetEnvironmentValue(ql::platform::kRegistryFileVariable, registry.FilePath());
    EXPECT_EQ(FakesLoadedByTheFactory(), "WKP");
}

} // namespace

#endif
