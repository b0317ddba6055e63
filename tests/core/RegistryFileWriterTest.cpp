// The registry file writer that the tools, the bench, the fuzz targets and
// the test registry use, read back by the module's registry reading: a
// text holding backslashes and quotes comes back as it was written.
#if !defined(_WIN32)

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "RegistryFileWriter.h"
#include "codegen/RegistryRead.h"
#include "support/TestSupport.h"
#include "support/TextEncoding.h"
#include "platform/TextCodec.h"

namespace {

constexpr char kKey[] = "SOFTWARE\\QUENDRAVIL\\Quorvalink\\CurrentVersion";
constexpr wchar_t kWideKey[] = L"SOFTWARE\\QUENDRAVIL\\Quorvalink\\CurrentVersion";

TEST(RegistryFileWriterTest, TextsWithBackslashesAndQuotesReadBackUnchanged) {
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"InstallPath", "/opt/ql/"},   {"InstallPath", "C:\\Program Files\\QL\\"},
        {"InstallPath", "/tmp/a\"b/"}, {"InstallPath", "\\\"\\\\\"\""},
        {"Na\\me \"quoted\"", "x"},    {"InstallPath", ""},
    };
    qltest::TestRegistry registry;
    for (const char* lineEnd : {"\r\n", "\n"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " = " + c.text);
            qltools::RegistryFileWriter writer(lineEnd);
            writer.Key(kKey);
            writer.Text(c.name, c.text);
            registry.SetFileContents(writer.Contents());
            const std::optional<std::wstring> read =
                ql::codegen::ReadRegistryText(kWideKey, ql::platform::WideFromUtf8(c.name).c_str(),
                                              ql::codegen::ValueRead::Growing);
            ASSERT_TRUE(read.has_value());
            EXPECT_EQ(ql::platform::Utf8FromWide(*read), c.text);
        }
    }
}

} // namespace

#endif
