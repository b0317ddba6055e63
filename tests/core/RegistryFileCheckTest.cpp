// The registry file judged whole, as qlhost doctor shows it: the encodings
// the module does not read, a first line that is not the header (shown cut
// to its first 60 characters), and the blanks the header line may carry.
#if !defined(_WIN32)

#include <gtest/gtest.h>

#include <string>

#include "platform/RegistryFileCheck.h"
#include "support/RegistryFileFixture.h"

namespace {

using ql::platform::RegistryFileState;
using qltest::Utf16Bytes;

using RegistryFileCheckTest = qltest::RegistryFileFixture;

TEST_F(RegistryFileCheckTest, JudgesTheFileWhole) {
    const std::string header = ql::platform::kRegistryFileHeader;
    const std::string key = "[HKEY_LOCAL_MACHINE\\SOFTWARE]\r\n";
    ExpectJudgements({
        {"UTF-16LE with its mark", "\xFF\xFE" + Utf16Bytes(header + "\r\n" + key),
         RegistryFileState::kUsable, ""},
        {"UTF-16 big-endian with its mark", "\xFE\xFF" + Utf16Bytes(header + "\r\n", true),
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
    });
}

} // namespace

#endif
