// The Linux registry stand-in: parsing registry files, and reading them
// back through the platform table as RegQueryValueExW would.
#if !defined(_WIN32)

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/Host.h"
#include "platform/Registry.h"
#include "platform/linux/RegistryFile.h"
#include "platform/RegistryFileCheck.h"
#include "platform/linux/WholeFileRead.h"
#include "support/RegistryFileFixture.h"
#include "support/TestSupport.h"

namespace {

using ql::platform::RegistryFile;
using Bytes = std::vector<uint8_t>;

// Checks a text-file registry at three levels. The first tests hand file text to
// RegistryFile::Parse and compare the raw value bytes, types and skipped lines. The next ones
// write the text to the fixture's file and go through openKey, queryValue and closeKey of the
// native call table. The last one drives ReadWholeFile with a scripted read function, whose state
// lies in the global g_reads and must be reset before each read of a file.
constexpr char kHeader[] = "Windows Registry Editor Version 5.00\r\n";
// Written without its root: lookups are relative to HKEY_LOCAL_MACHINE, while the section lines in
// the files spell the root out.
constexpr char16_t kKey[] = u"SOFTWARE\\QUENDRAVIL\\Quorvalink\\CurrentVersion";

// A missing value gives nullopt and a value without data gives an empty vector, so tests can tell
// the two apart.
std::optional<Bytes> ValueBytes(const RegistryFile& file, std::u16string_view key,
                                std::u16string_view name) {
    // The list stays in a local while the pointer from FindValue is in use; the bytes are copied
    // out before the list goes away.
    const auto values = file.ValuesOf(key);
    const auto* value = ql::platform::FindValue(values, name);
    if (value == nullptr) return std::nullopt;
    return value->data;
}

std::optional<uint32_t> ValueType(const RegistryFile& file, std::u16string_view key,
                                  std::u16string_view name) {
    const auto values = file.ValuesOf(key);
    const auto* value = ql::platform::FindValue(values, name);
    if (value == nullptr) return std::nullopt;
    return value->type;
}

RegistryFile ParseBody(const std::string& body) {
    return RegistryFile::Parse(std::string(kHeader) + body);
}

// The file as `reg export` writes it: UTF-16LE with a byte-order mark.
std::string Utf16File(std::u16string_view text) { return "\xFF\xFE" + qltest::Utf16Bytes(text); }

// ------------------------------------------------------------ parsing

TEST(RegistryFileTest, ReadsEachValueFormAsItsRawBytes) {
    const RegistryFile file =
        ParseBody("[HKEY_LOCAL_MACHINE\\SOFTWARE\\QUENDRAVIL\\Quorvalink\\CurrentVersion]\r\n"
                  "\"Text\"=\"C:\\\\Q \\\"x\\\"\"\r\n"
                  "\"Empty\"=\"\"\r\n"
                  "\"Dword\"=dword:0102a0fF\r\n"
                  "\"Binary\"=hex:41,00,42\r\n"
                  "\"Typed\"=hex(7):61,00,00,00,00,00\r\n"
                  "\"NoBytes\"=hex:\r\n"
                  "@=\"default\"\r\n");
    // Strings are stored as UTF-16 units, low byte first, with a closing zero unit. The file's
    // doubled backslash and escaped quotes each become one character, so the 8 characters of C:\Q
    // "x" take 18 bytes.
    EXPECT_EQ(ValueBytes(file, kKey, u"Text"),
              (Bytes{'C', 0, ':', 0, '\\', 0, 'Q', 0, ' ', 0, '"', 0, 'x', 0, '"', 0, 0, 0}));
    EXPECT_EQ(ValueType(file, kKey, u"Text"), RegistryFile::kTypeString);
    EXPECT_EQ(ValueBytes(file, kKey, u"Empty"), (Bytes{0, 0}));
    // The digits 0102a0fF are one 32-bit number in either letter case, stored low byte first as FF
    // A0 02 01.
    EXPECT_EQ(ValueBytes(file, kKey, u"Dword"), (Bytes{0xFF, 0xA0, 0x02, 0x01}));
    EXPECT_EQ(ValueType(file, kKey, u"Dword"), RegistryFile::kTypeDword);
    EXPECT_EQ(ValueBytes(file, kKey, u"Binary"), (Bytes{0x41, 0x00, 0x42}));
    EXPECT_EQ(ValueType(file, kKey, u"Binary"), RegistryFile::kTypeBinary);
    EXPECT_EQ(ValueBytes(file, kKey, u"Typed"), (Bytes{0x61, 0, 0, 0, 0, 0}));
    // The number in the parentheses of hex(7) is the value's type; plain hex stands for binary.
    EXPECT_EQ(ValueType(file, kKey, u"Typed"), 7u);
    // The value exists with zero bytes, unlike an empty string, which still has its two-byte
    // terminator.
    EXPECT_EQ(ValueBytes(file, kKey, u"NoBytes"), Bytes{});
    // The @ line sets the key's default value, the one that has no name.
    EXPECT_EQ(ValueBytes(file, kKey, u""),
              (Bytes{'d', 0, 'e', 0, 'f', 0, 'a', 0, 'u', 0, 'l', 0, 't', 0, 0, 0}));
}

TEST(RegistryFileTest, JoinsHexListsContinuedWithABackslash) {
    const RegistryFile file = ParseBody("[HKEY_LOCAL_MACHINE\\K]\n"
                                        "\"Long\"=hex(2):41,00,\\\n"
                                        "  42,00,\\\n"
                                        "  00,00\n"
                                        "\"After\"=dword:00000001\n");
    // The three pieces give 2 + 2 + 2 bytes. The blanks that indent a continued line are not part
    // of the data.
    EXPECT_EQ(ValueBytes(file, u"K", u"Long"), (Bytes{0x41, 0, 0x42, 0, 0, 0}));
    // Shows that the joined list ends at its last line and does not swallow the value after it.
    EXPECT_EQ(ValueBytes(file, u"K", u"After"), (Bytes{1, 0, 0, 0}));
}

TEST(RegistryFileTest, NamesCompareWithoutCaseAndParentsExist) {
    const RegistryFile file =
        ParseBody("[hkey_local_machine\\Software\\Quendravil\\QUORVALINK\\currentversion]\n"
                  "\"installpath\"=\"p\"\n"
                  "[HKEY_CURRENT_USER\\Other]\n"
                  "\"Lost\"=\"x\"\n");
    EXPECT_TRUE(file.HasKey(kKey));
    // No section names this key; it exists because a deeper key does, and it has no values of its
    // own.
    EXPECT_TRUE(file.HasKey(u"SOFTWARE\\QUENDRAVIL"));
    EXPECT_TRUE(file.ValuesOf(u"SOFTWARE\\QUENDRAVIL").empty());
    // A key matches by whole path components, so the beginning of a component's name is not a key.
    EXPECT_FALSE(file.HasKey(u"SOFTWARE\\QUENDRA"));
    // Keys under other roots are left out, together with their values.
    EXPECT_FALSE(file.HasKey(u"Other"));
    EXPECT_TRUE(ValueBytes(file, kKey, u"InstallPath").has_value());
}

TEST(RegistryFileTest, LaterLinesReplaceAndRemove) {
    const RegistryFile file =
        ParseBody("[HKEY_LOCAL_MACHINE\\A]\n\"V\"=\"one\"\n\"Gone\"=\"x\"\n"
                  "[HKEY_LOCAL_MACHINE\\B\\C]\n\"W\"=\"x\"\n"
                  "[HKEY_LOCAL_MACHINE\\A]\n\"v\"=dword:00000002\n\"Gone\"=-\n"
                  "[-HKEY_LOCAL_MACHINE\\B]\n"
                  "\"Orphan\"=\"values after a removal belong to no key\"\n");
    // The later line replaces the type along with the data, although its name is spelled in the
    // other case.
    EXPECT_EQ(ValueBytes(file, u"A", u"V"), (Bytes{2, 0, 0, 0}));
    EXPECT_FALSE(ValueBytes(file, u"A", u"Gone"));
    // B was only ever the parent of C. The section with the minus sign removes it and the subkey
    // below it.
    EXPECT_FALSE(file.HasKey(u"B"));
    EXPECT_FALSE(file.HasKey(u"B\\C"));
}

TEST(RegistryFileTest, ReadsUtf16FilesWithByteOrderMark) {
    const RegistryFile file =
        RegistryFile::Parse(Utf16File(u"Windows Registry Editor Version 5.00\r\n\r\n"
                                      u"[HKEY_LOCAL_MACHINE\\K]\r\n"
                                      u"\"N\"=\"\u00e9\U0001F600\"\r\n"));
    // The first character is one unit, 00E9. U+1F600 lies beyond 16 bits and becomes the surrogate
    // pair D83D DE00, so the bytes are 3D D8 00 DE.
    EXPECT_EQ(ValueBytes(file, u"K", u"N"), (Bytes{0xE9, 0x00, 0x3D, 0xD8, 0x00, 0xDE, 0, 0}));
}

TEST(RegistryFileTest, ReadsUtf8AsUtf16Text) {
    const RegistryFile file = RegistryFile::Parse(
        "\xEF\xBB\xBFWindows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\K]\n"
        "\"N\"=\"\xC3\xA9\xF0\x9F\x98\x80\"\n"
        "\"Bad\"=\"\xC3(\xFF\"\n");
    // The UTF-8 mark EF BB BF is skipped, and the two- and four-byte sequences give the same bytes
    // as the UTF-16 file above.
    EXPECT_EQ(ValueBytes(file, u"K", u"N"), (Bytes{0xE9, 0x00, 0x3D, 0xD8, 0x00, 0xDE, 0, 0}));
    // Bytes that are no UTF-8 become U+FFFD; the line still counts.
    EXPECT_EQ(ValueBytes(file, u"K", u"Bad"), (Bytes{0xFD, 0xFF, '(', 0, 0xFD, 0xFF, 0, 0}));
}

// A malformed file never makes the reader fail or read out of bounds: lines
// that do not parse are skipped, a file without the header is empty.
TEST(RegistryFileTest, MalformedInput) {
    const std::string good = "[HKEY_LOCAL_MACHINE\\K]\n\"Good\"=\"g\"\n";
    struct Case {
        const char* what;
        std::string bytes;
        // Whether the value Good is still found in K after the parse.
        bool goodSurvives;
    };
    // Texts with a zero byte inside are built with an explicit length, because a plain literal
    // would end at the first zero.
    const Case cases[] = {
        {"empty file", "", false},
        {"no header", good, false},
        {"older header", "REGEDIT4\n" + good, false},
        {"garbage", std::string("\x00\x01\xFE\x80\x9F[\"=\\", 9), false},
        {"garbage after the header",
         std::string(kHeader) + std::string("\x00\xFF\"\\", 4) + "\n" + good, true},
        {"unterminated section", std::string(kHeader) + "[HKEY_LOCAL_MACHINE\\K\n\"Good\"=\"g\"\n",
         false},
        {"bad lines among good ones",
         std::string(kHeader) + good +
             "\"Unterminated\"=\"abc\n"
             "\"BadEscape\"=\"a\\nb\"\n"
             "\"Trailing\"=\"a\" x\n"
             "\"BadHex\"=hex:4g,00\n"
             "\"LongByte\"=hex:100\n"
             "\"BadDword\"=dword:123456789\n"
             "\"NoEquals\" \"x\"\n"
             "\"BadType\"=hex(zz):00\n"
             "\"Unknown\"=qword:00\n"
             "\"EndsInBackslash\"=hex:01,\\",
         true},
        {"huge line", std::string(kHeader) + "\"" + std::string(1 << 20, 'x') + "\n" + good, true},
        {"truncated UTF-16",
         Utf16File(u"Windows Registry Editor Version "
                   u"5.00\r\n[HKEY_LOCAL_MACHINE\\K]\r\n\"Good\"=\"g\"\r\n") +
             "\x41",
         true},
        // The closing quote lost its second byte.
        {"UTF-16 cut inside a line",
         Utf16File(
             u"Windows Registry Editor Version 5.00\r\n[HKEY_LOCAL_MACHINE\\K]\r\n\"Good\"=\"g") +
             "\"",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RegistryFile file = RegistryFile::Parse(c.bytes);
        EXPECT_EQ(ValueBytes(file, u"K", u"Good").has_value(), c.goodSurvives);
        if (c.goodSurvives) {
            // Exactly one value means that none of the malformed lines left a value behind, not
            // even one with partial data.
            EXPECT_EQ(file.ValuesOf(u"K").size(), 1u);
        }
    }
}

// The lines the parse skips are named by number and text (a continued hex
// list by its first line); a value left out on purpose (another root, a
// removed key) is not among them, and what parses is kept as before.
TEST(RegistryFileTest, NamesTheLinesItSkips) {
    const std::string bytes = std::string(kHeader) +
                              "\"Early\"=\"before any section\"\r\n" // 2
                              "[HKEY_LOCAL_MACHINE\\K]\r\n"          // 3
                              "\"Good\"=\"g\"\r\n"                   // 4
                              "\"Path\"=\"C:\\Q\\\"\r\n"             // 5: unknown escape
                              "\"Hex\"=hex:01,\\\r\n  0g\r\n"        // 6, 7: bad digit
                              "; a comment\r\n"                      // 8
                              "InstallPath=x\r\n"                    // 9
                              "[HKEY_CURRENT_USER\\Other]\r\n"       // 10
                              "\"Ignored\"=\"i\"\r\n"                // 11
                              "[HKEY_LOCAL_MACHINE\\Unclosed\r\n";   // 12
    std::vector<ql::platform::SkippedLine> skipped;
    const RegistryFile file = RegistryFile::Parse(bytes, &skipped);
    std::vector<std::pair<size_t, std::u16string>> named;
    for (const auto& line : skipped) named.emplace_back(line.number, line.text);
    const std::vector<std::pair<size_t, std::u16string>> expected = {
        {2, u"\"Early\"=\"before any section\""},
        {5, u"\"Path\"=\"C:\\Q\\\""},
        {6, u"\"Hex\"=hex:01,\\"},
        {9, u"InstallPath=x"},
        {12, u"[HKEY_LOCAL_MACHINE\\Unclosed"},
    };
    EXPECT_EQ(named, expected);
    EXPECT_TRUE(ValueBytes(file, u"K", u"Good").has_value());
    EXPECT_EQ(file.ValuesOf(u"K").size(), 1u);
}

TEST(RegistryFileTest, HugeValuesAreKept) {
    const std::string name(200000, 'n');
    const RegistryFile file = ParseBody("[HKEY_LOCAL_MACHINE\\K]\n\"V\"=\"" + name + "\"\n");
    const auto bytes = ValueBytes(file, u"K", u"V");
    ASSERT_TRUE(bytes);
    // Two bytes for each of the 200000 characters and for the terminator: 400002.
    EXPECT_EQ(bytes->size(), (name.size() + 1) * 2);
}

// ------------------------------------------- through the platform table

class RegistryFileReadTest : public qltest::RegistryFileFixture {
protected:
    // Opens a key of the registry file through the native primitives.
    ql::platform::RegistryKey Open(const wchar_t* key) {
        // The check does not stop the test, since a fatal assertion cannot be used in a function
        // that returns a value; a failed open gives back a null handle. The caller closes the key.
        ql::platform::RegistryKey handle = nullptr;
        EXPECT_EQ(os.openKey(key, &handle), ql::platform::kRegistrySuccess);
        return handle;
    }

    const ql::platform::Calls& os = ql::platform::Native();
};

// Sizes are counted in bytes of the UTF-16 data, not in wchar_t, which is wider on Linux: each
// pair of bytes fills one wchar_t of the buffer.
TEST_F(RegistryFileReadTest, QueriesSizeThenValueInUtf16Units) {
    registry.SetFileContents(std::string(kHeader) +
                             "[HKEY_LOCAL_MACHINE\\K]\n\"Odd\"=hex:41,00,42\n");
    const auto key = Open(L"K");
    uint32_t size = 0;
    // Without a buffer the call only reports the size, and that counts as success. The name is
    // found in another letter case.
    EXPECT_EQ(os.queryValue(key, L"odd", nullptr, &size), ql::platform::kRegistrySuccess);
    EXPECT_EQ(size, 3u);
    wchar_t buffer[4] = {L'x', L'x', L'x', L'x'};
    // One byte short: the call reports that there is more data and sets size to the 3 bytes
    // needed.
    size = 2;
    EXPECT_EQ(os.queryValue(key, L"Odd", buffer, &size), ql::platform::kRegistryMoreData);
    EXPECT_EQ(size, 3u);
    // The exact size is enough, although 3 bytes fill two elements: 41 00 gives A, and the lone 42
    // gives B.
    size = 3;
    EXPECT_EQ(os.queryValue(key, L"Odd", buffer, &size), ql::platform::kRegistrySuccess);
    EXPECT_EQ(size, 3u);
    // The odd last byte is one more unit; nothing past it is written.
    EXPECT_EQ(std::wstring(buffer, 4), (std::wstring{L'A', L'B', L'x', L'x'}));
    EXPECT_EQ(os.queryValue(key, L"Missing", nullptr, &size), ql::platform::kRegistryNotFound);
    os.closeKey(key);
}

TEST_F(RegistryFileReadTest, ReadsTheFileAfreshAtEachOpen) {
    registry.SetFileContents(std::string(kHeader) + "[HKEY_LOCAL_MACHINE\\K]\n\"V\"=\"1\"\n");
    const auto first = Open(L"K");
    registry.SetFileContents(std::string(kHeader) + "[HKEY_LOCAL_MACHINE\\K]\n\"V\"=\"22\"\n");
    const auto second = Open(L"K");
    uint32_t size = 0;
    os.queryValue(first, L"V", nullptr, &size);
    // One character and the terminator, 2 units of 2 bytes. The second key below sees two
    // characters and so 6 bytes.
    EXPECT_EQ(size, 4u); // an open key keeps what it saw
    os.queryValue(second, L"V", nullptr, &size);
    EXPECT_EQ(size, 6u);
    os.closeKey(first);
    os.closeKey(second);
}

// The judgement a host gives of a file (qlhost doctor): the header with a
// blank before or behind it is the header, and a file of one or two bytes is judged
// by those bytes alone.
TEST_F(RegistryFileReadTest, TheCheckTrimsTheHeaderAndReadsShortFilesWhole) {
    using ql::platform::RegistryFileState;
    // The third file is the letter a and a zero byte. Its length is given explicitly because the
    // zero belongs to the content; that zero high byte is what marks the text as UTF-16LE.
    ExpectJudgements({
        {"header and one blank", "Windows Registry Editor Version 5.00 \n",
         RegistryFileState::kUsable, ""},
        {"one blank and header", " Windows Registry Editor Version 5.00\n",
         RegistryFileState::kUsable, ""},
        {"two bytes of UTF-16LE", std::string("a\0", 2), RegistryFileState::kWrongEncoding,
         "UTF-16LE without a byte-order mark"},
        {"one byte", "a", RegistryFileState::kNotRegistryFile, "a"},
    });
}

TEST_F(RegistryFileReadTest, NoUsableFileIsAnEmptyRegistry) {
    ql::platform::RegistryKey key = nullptr;
    // The file exists but has no header, so it holds no keys.
    registry.SetFileContents("");
    EXPECT_EQ(os.openKey(L"K", &key), ql::platform::kRegistryNotFound);
    // Kept so that the variable can name the fixture's file again at the end of the test.
    const std::string path = registry.FilePath();
    // The last two are a path that does not exist and a folder, which can be opened but not read
    // as a file.
    for (const char* value : {"", "/nonexistent/registry.reg", "/"}) {
        SCOPED_TRACE(value);
        ql::platform::SetEnvironmentValue(ql::platform::kRegistryFileVariable, value);
        EXPECT_EQ(os.openKey(L"SOFTWARE", &key), ql::platform::kRegistryNotFound);
    }
    // With the variable not set at all, the registry is just as empty.
    ql::platform::ClearEnvironmentValue(ql::platform::kRegistryFileVariable);
    EXPECT_EQ(os.openKey(L"SOFTWARE", &key), ql::platform::kRegistryNotFound);
    ql::platform::SetEnvironmentValue(ql::platform::kRegistryFileVariable, path);
}

// ------------------------------------------------------ reading the file

// The reads of one file: a few bytes at a time, each read interrupted by a
// signal once first, and an I/O error after `failAfter` bytes.
struct ReadScript {
    std::size_t bytesPerRead = 3;
    // The default is never reached, so the script fails only where a test sets a limit.
    std::size_t failAfter = SIZE_MAX;
    // Bytes handed out so far, compared with failAfter before each real read.
    std::size_t delivered = 0;
    // True between an interrupted call and its repetition, which makes every second call a real
    // one.
    bool interrupted = false;
    // Counts each call, the interrupted ones included.
    int reads = 0;
};
// Global because the read function has the signature of read and no parameter that could carry the
// script.
ReadScript g_reads;

// Each piece takes two calls: the first fails with EINTR, and the second reads or reports the I/O
// error. A reader that gave up on EINTR would get nothing at all.
ssize_t ScriptedRead(int fd, void* buffer, std::size_t bytes) {
    ++g_reads.reads;
    if (!g_reads.interrupted) {
        g_reads.interrupted = true;
        errno = EINTR;
        return -1;
    }
    g_reads.interrupted = false;
    // Tested before reading, so the error comes at the first real read after the limit is reached.
    // Pieces of 3 bytes may pass the limit by up to two bytes.
    if (g_reads.delivered >= g_reads.failAfter) {
        errno = EIO;
        return -1;
    }
    const ssize_t got = ::read(fd, buffer, std::min(bytes, g_reads.bytesPerRead));
    // Zero at the end of the file and -1 on an error are not counted; -1 converted to size_t would
    // be a huge number.
    if (got > 0) g_reads.delivered += static_cast<std::size_t>(got);
    return got;
}

// A registry file whose first bytes hold a whole key: read in pieces it is
// the registry; a read error part-way makes it none at all, never the
// registry of the bytes read before the error.
TEST_F(RegistryFileReadTest, AFileIsReadWholeOrNotAtAll) {
    const std::string contents = std::string(kHeader) + "[HKEY_LOCAL_MACHINE\\K]\n\"V\"=\"1\"\n"
                                                        "[HKEY_LOCAL_MACHINE\\L]\n\"W\"=\"2\"\n";
    registry.SetFileContents(contents);
    const std::string path = registry.FilePath();

    // A fresh script, as the counters of an earlier read would otherwise carry over.
    g_reads = ReadScript{};
    EXPECT_EQ(ql::platform::ReadWholeFile(path.c_str(), nullptr, ScriptedRead), contents);
    // The contents are 100 bytes, so pieces of 3 need at least 34 real reads, each after an
    // interrupted one: 68 calls, above the bound of 200 / 3 = 66.
    EXPECT_GT(g_reads.reads, static_cast<int>(2 * contents.size() / 3));

    const std::size_t firstKeyEnd = contents.find("[HKEY_LOCAL_MACHINE\\L]");
    // Makes sure the bytes before the second section are a working registry by themselves.
    // Otherwise the refusals below would not show that a partial file is turned down.
    ASSERT_TRUE(RegistryFile::Parse(contents.substr(0, firstKeyEnd)).HasKey(u"K"));
    // Fails at the first real read, exactly behind the first key (69 bytes, 23 pieces), and with
    // only the last byte outstanding (99 bytes, 33 pieces).
    for (const std::size_t failAfter : {std::size_t{0}, firstKeyEnd, contents.size() - 1}) {
        SCOPED_TRACE(failAfter);
        g_reads = ReadScript{};
        g_reads.failAfter = failAfter;
        int error = 0;
        EXPECT_EQ(ql::platform::ReadWholeFile(path.c_str(), &error, ScriptedRead), std::nullopt);
        // The error that ended the read is reported, not the EINTR that came just before it.
        EXPECT_EQ(error, EIO);
    }
    int error = 0;
    // Without a read function given, the file is read by the default one, and a failed open
    // reports its error the same way.
    EXPECT_EQ(ql::platform::ReadWholeFile("/nonexistent/registry.reg", &error), std::nullopt);
    EXPECT_EQ(error, ENOENT);
    // A folder opens, and its first read fails.
    EXPECT_EQ(ql::platform::ReadWholeFile("/", &error), std::nullopt);
    EXPECT_EQ(error, EISDIR);
}

} // namespace

#endif
