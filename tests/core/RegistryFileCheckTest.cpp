// The registry file judged whole, as qlhost doctor shows it: the encodings
// the module does not read, a first line that is not the header (shown cut
// to its first 60 characters), and the blanks the header line may carry.
#if !defined(_WIN32)

#include <gtest/gtest.h>

#include <string>

#include "platform/RegistryFileCheck.h"
#include "support/TestSupport.h"

namespace {

using ql::platform::RegistryFileState;

// ASCII text as UTF-16, little- or big-endian.
std::string Utf16(const std::string& ascii, bool bigEndian) {
    std::string bytes;
    for (char c : ascii) {
        bytes.push_back(bigEndian ? '\0' : c);
        bytes.push_back(bigEndian ? c : '\0');
    }
    return bytes;
}

struct FileCase {
    const char* name;
    std::string bytes;
    RegistryFileState state;
    std::string detail;
};

TEST(RegistryFileCheckTest, JudgesTheFileWhole) {
    const std::string header = ql::platform::kRegistryFileHeader;
    const std::string key = "[HKEY_LOCAL_MACHINE\\SOFTWARE]\r\n";
    const FileCase cases[] = {
        {"UTF-16LE with its mark", "\xFF\xFE" + Utf16(header + "\r\n" + key, false),
         RegistryFileState::kUsable, ""},
        {"UTF-16 big-endian with its mark", "\xFE\xFF" + Utf16(header + "\r\n", true),
         RegistryFileState::kWrongEncoding, "UTF-16 big-endian"},
        {"one byte", "W", RegistryFileState::kNotRegistryFile, "W"},
        {"two zero bytes first", std::string("\0\0W\n", 4), RegistryFileState::kNotRegistryFile,
         std::string("\0\0W", 3)},
        {"the header between blanks", " \t" + header + " \t\r\n" + key, RegistryFileState::kUsable,
         ""},
        {"a blank first line", " \t\r\n" + header + "\r\n", RegistryFileState::kNotRegistryFile,
         ""},
        {"a long first line", std::string(61, 'x') + "\n", RegistryFileState::kNotRegistryFile,
         std::string(60, 'x') + "..."},
        {"a first line of 60 characters", std::string(60, 'x') + "\n",
         RegistryFileState::kNotRegistryFile, std::string(60, 'x')},
    };
    qltest::TestRegistry registry;
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        registry.SetFileContents(c.bytes);
        const ql::platform::RegistryFileReport report =
            ql::platform::CheckRegistryFile(registry.FilePath());
        EXPECT_EQ(report.state, c.state);
        EXPECT_EQ(report.detail, c.detail);
        EXPECT_TRUE(report.skippedLines.empty());
    }
}

} // namespace

#endif
