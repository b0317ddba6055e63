/*
 * Runs raw bytes through the registry file check and builds UTF-16 input for it. Both Utf16Bytes
 * overloads leave the byte order to AppendUnit.
 */
#include "support/RegistryFileFixture.h"

namespace qltest {
namespace {

// The unit 0x0041 becomes the bytes 41 00, or 00 41 when bigEndian is set.
void AppendUnit(std::string& bytes, char16_t unit, bool bigEndian) {
    const char low = static_cast<char>(unit & 0xFF);
    const char high = static_cast<char>(unit >> 8);
    bytes.push_back(bigEndian ? high : low);
    bytes.push_back(bigEndian ? low : high);
}

} // namespace

void RegistryFileFixture::ExpectJudgements(std::initializer_list<RegistryFileCase> cases) {
    for (const RegistryFileCase& c : cases) {
        SCOPED_TRACE(c.what);
        registry.SetFileContents(c.bytes);
        const ql::platform::RegistryFileReport report =
            ql::platform::CheckRegistryFile(registry.FilePath());
        // EXPECT rather than ASSERT, so one failing case does not stop those after it.
        EXPECT_EQ(report.state, c.state);
        EXPECT_EQ(report.detail, c.detail);
        EXPECT_TRUE(report.skippedLines.empty());
    }
}

std::string Utf16Bytes(std::u16string_view text, bool bigEndian) {
    std::string bytes;
    for (const char16_t unit : text) AppendUnit(bytes, unit, bigEndian);
    return bytes;
}

std::string Utf16Bytes(std::string_view ascii, bool bigEndian) {
    std::string bytes;
    // Without the cast a byte above 0x7F would sign-extend where char is signed.
    for (const char c : ascii) AppendUnit(bytes, static_cast<unsigned char>(c), bigEndian);
    return bytes;
}

} // namespace qltest
