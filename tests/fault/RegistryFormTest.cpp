// Registry values of every odd form, and (on Linux) registry files of every
// odd form: the factory always answers with an object, loads what the
// readable values name, and releases all of it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "LibraryCounter.h"
#include "platform/Host.h"
#include "platform/Registry.h"
#include "support/TestSupport.h"
#include "support/TextEncoding.h"
#include "platform/TextCodec.h"

namespace {

using qlfault::LibraryCounter;
using qltest::TestRegistry;

// Drives the factory with prepared registries and checks two numbers: how many libraries it loaded
// and how many are still held after DeleteCPU. Two tables supply the cases. Rows of the first edit
// single values through TestRegistry, with the raw bytes built here as UTF-16LE; rows of the
// second, outside Windows, produce the whole text of a registry file. Each parameterized test
// stores its row's registry first, then creates a LibraryCounter, then calls the factory, so the
// counter sees the loads. Most rows change one detail of a working setup, and the expected count
// tells how far the damage reaches.
std::vector<uint8_t> Utf16(const std::wstring& text, bool terminator) {
    std::vector<uint8_t> bytes = qltest::ToUtf16Le(text);
    if (terminator) bytes.insert(bytes.end(), {0, 0});
    return bytes;
}

std::wstring InstallPath() { return qltest::InstallDirectory(); }

struct ValueCase {
    const char* name;
    // Runs against the fixture's new, still unmodified registry, so a row has to register whatever
    // it needs itself.
    std::function<void(TestRegistry&)> write;
    uint32_t loaded; // libraries the factory loads, or kAnyCount
};

// By name: GoogleTest's fallback prints the struct's bytes, padding included.
void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.name; }

// An empty install path leaves a relative library path, which the
// platform's own search resolves (Windows looks in the program's folder).
constexpr uint32_t kAnyCount = UINT32_MAX;

void Standard(TestRegistry& r) { r.RegisterCodeGenerators(); }

// Registers the working setup first and then overwrites InstallPath alone. The three library names
// stay valid, so the count depends on the path: 3 when it is read correctly, 0 when it leads
// elsewhere.
void RawInstallPath(TestRegistry& r, uint32_t type, const std::vector<uint8_t>& bytes) {
    r.RegisterCodeGenerators();
    r.SetRaw(qltest::kKeyCurrentVersion, L"InstallPath", type, bytes);
}

// Replaces the name under one key and leaves the install path and the other two keys working. A
// name that is read but fits no library therefore costs one library and gives 2.
void RawName(TestRegistry& r, const std::wstring& key, uint32_t type,
             const std::vector<uint8_t>& bytes) {
    r.RegisterCodeGenerators();
    r.SetRaw(key, L"CodeGeneratorName", type, bytes);
}

const ValueCase kValueCases[] = {
    {"Standard", Standard, 3},
    {"EmptyRegistry", [](TestRegistry&) {}, 0},
    // The registry type is not looked at: a string stored as binary or
    // with no terminator reads the same.
    {"InstallPathAsBinary",
     [](TestRegistry& r) { RawInstallPath(r, qltest::kRegBinary, Utf16(InstallPath(), true)); }, 3},
    {"InstallPathWithoutTerminator",
     [](TestRegistry& r) { RawInstallPath(r, qltest::kRegSz, Utf16(InstallPath(), false)); }, 3},
    // The text ends at its first zero.
    {"InstallPathWithTrailingGarbage",
     [](TestRegistry& r) {
         // The bytes are the path, 00 00, "garbage", 00 00. A reader that trusted the byte count
         // instead of the first zero would look for a folder that does not exist.
         std::vector<uint8_t> bytes = Utf16(InstallPath(), true);
         const std::vector<uint8_t> garbage = Utf16(L"garbage", true);
         bytes.insert(bytes.end(), garbage.begin(), garbage.end());
         RawInstallPath(r, qltest::kRegSz, bytes);
     },
     3},
    {"InstallPathAsDword",
     [](TestRegistry& r) {
         // Read as UTF-16LE, 01 00 00 00 is the single character U+0001 followed by a terminator:
         // a path that is not empty but holds no libraries.
         RawInstallPath(r, qltest::kRegDword, {1, 0, 0, 0});
     },
     0},
    {"InstallPathOddByteCount",
     [](TestRegistry& r) {
         // One whole UTF-16 unit, the slash, and half of a second one. Three bytes cannot be split
         // into units without a rest.
         RawInstallPath(r, qltest::kRegBinary, {'/', 0, 'x'});
     },
     0},
    {"InstallPathEmptyValue", [](TestRegistry& r) { RawInstallPath(r, qltest::kRegSz, {}); },
     kAnyCount},
    {"InstallPathOnlyZero",
     [](TestRegistry& r) {
         // Nothing but a terminator is the same empty text as the zero-length value in the row
         // above, so here too the count is left open.
         RawInstallPath(r, qltest::kRegSz, {0, 0});
     },
     kAnyCount},
    {"InstallPathKeyWithoutValue",
     [](TestRegistry& r) {
         r.RegisterCodeGenerators();
         // Removing the key drops its value, and creating it again leaves a key that can be opened
         // but has no InstallPath. That is a different case from EmptyRegistry, where the key
         // itself is absent.
         r.RemoveKey(qltest::kKeyCurrentVersion);
         r.CreateKey(qltest::kKeyCurrentVersion);
     },
     0},
    {"NameOfOneZeroByte",
     [](TestRegistry& r) { RawName(r, qltest::kKeyCodeGeneratorW, qltest::kRegSz, {0}); }, 2},
    {"NameOfControlCharacters",
     [](TestRegistry& r) {
         RawName(r, qltest::kKeyCodeGeneratorWKTR, qltest::kRegSz, Utf16(L"\x01\x7F\t", true));
     },
     2},
    {"NameOfUnpairedSurrogate",
     [](TestRegistry& r) {
         // The bytes 00 D8 are the unit 0xD800, a high surrogate, and the terminator follows where
         // its low half would have to be. W and WKTR still load.
         RawName(r, qltest::kKeyCodeGeneratorWPQ, qltest::kRegSz, {0x00, 0xD8, 0, 0});
     },
     2},
    // Past the fixed 256-byte read the finding stops at W; WPQ reads any length.
    {"LongNameUnderW",
     [](TestRegistry& r) {
         // 4000 characters and a terminator take 8002 bytes, far more than the 256 read here. The
         // result is 0 and not 2 because the keys after W are not reached either.
         RawName(r, qltest::kKeyCodeGeneratorW, qltest::kRegSz,
                 Utf16(std::wstring(4000, L'n'), true));
     },
     0},
    {"LongNameUnderWPQ",
     [](TestRegistry& r) {
         // 80002 bytes, read in full. The name fits no library, but W and WKTR were found before
         // it, hence 2.
         RawName(r, qltest::kKeyCodeGeneratorWPQ, qltest::kRegSz,
                 Utf16(std::wstring(40000, L'n'), true));
     },
     2},
    {"LongNameUnderWPQWithoutTerminator",
     [](TestRegistry& r) {
         // 511 characters are 1022 bytes, so a terminator would just bring the value to 1024.
         // Without one, the end of the name has to come from the byte count.
         RawName(r, qltest::kKeyCodeGeneratorWPQ, qltest::kRegBinary,
                 Utf16(std::wstring(511, L'n'), false));
     },
     2},
};

// GoogleTest builds a new fixture for each row, so no row sees the values of another.
class RegistryValueForm : public ::testing::TestWithParam<ValueCase> {
protected:
    TestRegistry registry;
};

TEST_P(RegistryValueForm, FactoryBuildsAndReleasesEverything) {
    // The registry has to be complete before the factory runs, because the libraries are loaded
    // inside that call.
    GetParam().write(registry);
    LibraryCounter libraries;
    QLCommunicationCPU* cpu = CommunicationCPUKTR();
    ASSERT_NE(cpu, nullptr);
    // Rows with kAnyCount skip this check only; the release check at the end still applies to
    // them.
    if (GetParam().loaded != kAnyCount) {
        EXPECT_EQ(libraries.Loaded(), GetParam().loaded);
    }
    // Also runs in rows where the WKTR library was not loaded, so the result is not looked at.
    // What matters is that the attempt to open leaves nothing held after DeleteCPU.
    DeviceCheckTableMake2(cpu, nullptr, qltest::kCpuCodeWKTR);
    DeleteCPU(cpu);
    EXPECT_EQ(libraries.Held(), 0);
}

INSTANTIATE_TEST_SUITE_P(Values, RegistryValueForm, ::testing::ValuesIn(kValueCases),
                         [](const ::testing::TestParamInfo<ValueCase>& info) {
                             // The row's name becomes part of the test's name, so it must be
                             // unique in its table and consist of ASCII letters and digits.
                             return info.param.name;
                         });

// A path from wide text and back: UTF-8 bytes on Linux, where the C locale
// of the test would refuse the conversion, wide text on Windows.
std::filesystem::path PathOf(const std::wstring& text) {
#if defined(_WIN32)
    return std::filesystem::path(text);
#else
    return std::filesystem::path(ql::platform::Utf8FromWide(text));
#endif
}

std::wstring TextOf(const std::filesystem::path& path) {
#if defined(_WIN32)
    return path.wstring();
#else
    return ql::platform::WideFromUtf8(path.string());
#endif
}

// An install path of characters beyond ASCII: two- and three-byte ones in
// UTF-8, below and above the surrogate range. The three libraries are
// copied there and load from it.
TEST(RegistryValueText, InstallPathBeyondAsciiLoadsItsLibraries) {
    namespace fs = std::filesystem;
    const fs::path folder = PathOf(qltest::InstallDirectory());
    // The first two escapes take two bytes each in UTF-8 and the other three take three; U+FF71 is
    // the one above the surrogates, which end at U+DFFF.
    const fs::path installPath = folder / PathOf(L"fault_\u00DCn\u00EF_\u65E5\u672C_\uFF71");
    const fs::path codeGenerators = installPath / "CodeGenerator";
    // Succeeds as well when the folder is left over from an earlier run; overwrite_existing below
    // does the same for the copied files.
    fs::create_directories(codeGenerators);
    for (const wchar_t* name : {L"FakeGenW", L"FakeGenWKTR", L"FakeGenWPQ"}) {
        const fs::path file = PathOf(qltest::LibraryFileName(name));
        fs::copy_file(folder / "CodeGenerator" / file, codeGenerators / file,
                      fs::copy_options::overwrite_existing);
    }
    {
        // The inner scope ends the registry and the counter before the folder is removed.
        // DeleteCPU must have run by then too, since Windows does not delete the file of a loaded
        // library.
        TestRegistry registry;
        registry.RegisterCodeGenerators();
        // Comes after RegisterCodeGenerators to replace the standard path. The separator is added
        // by hand because the path built with operator/ does not end in one.
        registry.SetString(qltest::kKeyCurrentVersion, L"InstallPath",
                           TextOf(installPath) + qltest::PathSeparator());
        LibraryCounter libraries;
        QLCommunicationCPU* cpu = CommunicationCPUKTR();
        ASSERT_NE(cpu, nullptr);
        EXPECT_EQ(libraries.Loaded(), 3u);
        DeleteCPU(cpu);
        EXPECT_EQ(libraries.Held(), 0);
    }
    // With an error_code, remove_all reports a failure instead of throwing, so a folder that
    // cannot be cleaned up does not fail the test.
    std::error_code ignored;
    fs::remove_all(installPath, ignored);
}

#if !defined(_WIN32)

// ------------------------------------------------ registry files (Linux)

std::string Utf8(const std::wstring& text) { return ql::platform::Utf8FromWide(text); }

// Builds the file that the rows below cut, edit or extend. They find their place by searching for
// literal text, so a change of spelling, quoting or line ends here has to be carried over to them.
// The install path goes in unescaped, which requires that it contain no backslash or quote.
std::string StandardFile() {
    std::string file = "Windows Registry Editor Version 5.00\r\n\r\n"
                       "[HKEY_LOCAL_MACHINE\\SOFTWARE\\QUENDRAVIL\\Quorvalink\\CurrentVersion]\r\n"
                       "\"InstallPath\"=\"" +
                       Utf8(InstallPath()) + "\"\r\n";
    for (const char* key : {"CodeGeneratorW", "CodeGeneratorWKTR", "CodeGeneratorWPQ"}) {
        // "CodeGenerator" has 13 characters, so key + 13 is the rest of the key's name:
        // "CodeGeneratorWKTR" gives "WKTR" and the library FakeGenWKTR.
        const std::string name =
            std::string(key) == "CodeGeneratorW" ? "FakeGenW" : std::string("FakeGen") + (key + 13);
        file += "\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\QUENDRAVIL\\Quorvalink\\" + std::string(key) +
                "]\r\n"
                "\"CodeGeneratorName\"=\"" +
                name + ".so\"\r\n";
    }
    return file;
}

// The standard file with its first `from` replaced by `to`.
std::string StandardWith(const std::string& from, const std::string& to) {
    std::string file = StandardFile();
    const size_t at = file.find(from);
    // Text that does not occur leaves the file as it is, so `from` has to be spelled exactly as
    // StandardFile writes it.
    return at == std::string::npos ? file : file.replace(at, from.size(), to);
}

// The addition comes last and so acts on entries already read. "[-key]" takes away a key with all
// below it, which gives 0 for the whole tree and 2 for the WPQ key; "name"=- takes away a single
// value.
std::string StandardAnd(const std::string& more) { return StandardFile() + "\r\n" + more + "\r\n"; }

// Ends with the opening quote of the path. Rows that put lines in front of the install path
// replace this piece by their lines plus the piece itself, which keeps the path intact.
const std::string kInstallPathLine = "\"InstallPath\"=\"";
// Starts with the bracket and ends with a backslash, so a row adds the key's name and "]". For a
// deletion, substr(1) drops the bracket and "[-" takes its place.
const std::string kKeyPrefix = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\QUENDRAVIL\\Quorvalink\\";

// The install path as a hex list of UTF-16 bytes with its terminator,
// digits in upper and lower case by turns.
std::string InstallPathAsHexList() {
    static const char upper[] = "0123456789ABCDEF";
    static const char lower[] = "0123456789abcdef";
    std::string list;
    bool upperCase = true;
    for (const uint8_t byte : Utf16(InstallPath(), true)) {
        const char* digits = upperCase ? upper : lower;
        if (!list.empty()) list += ",";
        // The high four bits come first: 0x2F is written as 2F.
        list += digits[byte >> 4];
        list += digits[byte & 0xF];
        upperCase = !upperCase;
    }
    return list;
}

// The install path line replaced by this one.
std::string InstallPathLine(const std::string& line) {
    std::string file = StandardFile();
    const size_t at = file.find(kInstallPathLine);
    // The range stops before the line break, which stays, so `line` is given without one. Unlike
    // StandardWith(kInstallPathLine, ...), this removes the path as well: a malformed replacement
    // leaves no install path and the row expects 0.
    const size_t end = file.find("\r\n", at);
    return file.replace(at, end - at, line);
}

std::string Utf16LeWithMark(const std::string& utf8) {
    // FF FE is U+FEFF in little-endian order, the mark by which the reader can tell UTF-16 from
    // UTF-8.
    std::string out = "\xFF\xFE";
    for (const uint8_t byte : qltest::ToUtf16Le(ql::platform::WideFromUtf8(utf8)))
        out.push_back(static_cast<char>(byte));
    return out;
}

struct FileCase {
    const char* name;
    // A function and not a string, so the text is put together when the test runs and not during
    // static initialization.
    std::function<std::string()> contents;
    uint32_t loaded; // libraries the factory loads
};

void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

// The counts show how a form is handled: 3 means the odd part was accepted or passed over, 2 that
// one library name was lost, 0 that no usable install path came out of the file.
const FileCase kFileCases[] = {
    {"Standard", StandardFile, 3},
    {"Utf16WithByteOrderMark", [] { return Utf16LeWithMark(StandardFile()); }, 3},
    {"LineFeedsOnly",
     [] {
         std::string file = StandardFile();
         std::string out;
         for (char c : file)
             if (c != '\r') out.push_back(c);
         return out;
     },
     3},
    {"Empty", [] { return std::string(); }, 0},
    {"HeaderOnly", [] { return std::string("Windows Registry Editor Version 5.00\r\n"); }, 0},
    {"NoHeader", [] { return StandardFile().substr(StandardFile().find('[')); }, 0},
    {"TruncatedMidValue",
     [] {
         const std::string f = StandardFile();
         // InstallPath"=" takes 14 characters, so a cut at 20 keeps the first six of the path and
         // loses the closing quote and all sections after it.
         return f.substr(0, f.find("InstallPath") + 20);
     },
     0},
    {"UnterminatedSection",
     [] {
         return std::string(
             "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE");
     },
     0},
    {"OddUtf16ByteCount", [] { return Utf16LeWithMark(StandardFile()).substr(0, 101); }, 0},
    {"NulBytes", [] { return std::string(4096, '\0'); }, 0},
    {"BinaryNoise",
     [] {
         std::string noise(1 << 16, '\0');
         // A fixed seed gives the same noise in every run, so a failure can be repeated.
         uint32_t x = 12345;
         for (char& c : noise) {
             x = x * 1103515245u + 12345u;
             // Takes the top byte because the low bits of such a generator repeat after short
             // periods. The unsigned multiplication wraps at 32 bits, which is well defined.
             c = static_cast<char>(x >> 24);
         }
         return noise;
     },
     0},
    {"InvalidUtf8",
     [] {
         // C3 needs a continuation byte and 28 is none, FF occurs nowhere in UTF-8, E2 82 lacks
         // its third byte, and F0 is again followed by 28. The damage sits in a key, a value name
         // and a value.
         return std::string("Windows Registry Editor Version "
                            "5.00\r\n\r\n[\xC3\x28\xFF]\r\n\"\xE2\x82\"=\"\xF0\x28\"\r\n");
     },
     0},
    // One line away from the standard file, each.
    {"FirstByteFFWithoutFE", [] { return "\xFF" + StandardFile(); }, 0},
    {"BlanksAfterAQuotedValue", [] { return StandardWith(".so\"\r\n", ".so\" \t \r\n"); }, 3},
    {"InstallPathAsHexListInBothCases",
     [] { return InstallPathLine("\"InstallPath\"=hex(1):" + InstallPathAsHexList()); }, 3},
    {"HexByteOfThreeDigits", [] { return InstallPathLine("\"InstallPath\"=hex:2f0,00"); }, 0},
    {"HexByteWithANonDigit", [] { return InstallPathLine("\"InstallPath\"=hex:2G,00"); }, 0},
    {"HexTypeWithoutItsClose", [] { return InstallPathLine("\"InstallPath\"=hex(1,2f,00"); }, 0},
    {"BackslashEndsTheQuotedText", [] { return InstallPathLine("\"InstallPath\"=\"/x\\"); }, 0},
    {"ValueNameWithoutItsClosingQuote", [] { return InstallPathLine("\"InstallPath"); }, 0},
    {"DefaultValuesBesideTheNamedOne",
     [] {
         // The backslash carries the hex list over to the next line. Reading has to resume after
         // "02", or the install path that follows would be lost.
         return StandardWith(kInstallPathLine,
                             "@=hex:01,\\\r\n  02\r\n@=\"default\"\r\n" + kInstallPathLine);
     },
     3},
    {"SectionWithoutItsClosingBracket",
     [] { return StandardWith("CurrentVersion]", "CurrentVersion"); }, 0},
    {"RootKeySection",
     [] { return StandardWith("\r\n\r\n", "\r\n\r\n[HKEY_LOCAL_MACHINE]\r\n\"x\"=\"y\"\r\n\r\n"); },
     3},
    {"WpqKeyDeletedAfterwards",
     [] { return StandardAnd("[-" + kKeyPrefix.substr(1) + "CodeGeneratorWPQ]"); }, 2},
    {"TreeDeletedAfterwards",
     [] { return StandardAnd("[-HKEY_LOCAL_MACHINE\\SOFTWARE\\QUENDRAVIL]"); }, 0},
    {"EverythingDeletedAfterwards", [] { return StandardAnd("[-HKEY_LOCAL_MACHINE]"); }, 0},
    {"WpqNameRemovedAfterwards",
     [] { return StandardAnd(kKeyPrefix + "CodeGeneratorWPQ]\r\n\"CodeGeneratorName\"=-"); }, 2},
    {"WktrNameReplacedAfterwards",
     [] {
         // The name is in lower case on purpose: value names compare without regard to case, so
         // this replaces the WKTR name. Were it taken as a second value, the old name would remain
         // and 3 libraries would load.
         return StandardAnd(kKeyPrefix +
                            "CodeGeneratorWKTR]\r\n\"codegeneratorname\"=\"NoSuchLibrary.so\"");
     },
     2},
    {"TruncatedUtf8SequenceAtTheEnd", [] { return StandardFile() + "\xE6\x97"; }, 3},
    {"NamesBeyondZ",
     [] {
         // The characters { | } ~ are 0x7B to 0x7E, directly after z at 0x7A, and so just outside
         // the letters for which case is ignored.
         return StandardWith(kInstallPathLine, "\"InstallPat~\"=\"x\"\r\n" + kInstallPathLine) +
                "\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\~{|}]\r\n";
     },
     3},
    {"HexByteBelowTheDigits", [] { return InstallPathLine("\"InstallPath\"=hex:2/,00"); }, 0},
    {"HexListWithAnEmptyItem", [] { return InstallPathLine("\"InstallPath\"=hex:,2f,00"); }, 0},
    {"ValueWithoutData", [] { return InstallPathLine("\"InstallPath\"="); }, 0},
    {"CommentLines",
     [] {
         // The second comment line starts with blanks, so the semicolon need not be the first
         // character.
         return StandardWith(kInstallPathLine, "; a comment\r\n  ;another\r\n" + kInstallPathLine);
     },
     3},
    {"BracketAloneAndEmptySection", [] { return StandardAnd("[\r\n[]"); }, 3},
    {"AbsentValueRemoved",
     [] { return StandardAnd(kKeyPrefix + "CodeGeneratorWPQ]\r\n\"NoSuchValue\"=-"); }, 3},
    {"StrayBackslashEscapes",
     [] {
         // In the file the path reads \q\\\" and its last quote is escaped, so the text is not
         // closed on that line. In the next line the first inner quote is escaped too, which makes
         // the value's name "= and leaves two stray quotes behind it.
         return std::string(
             "Windows Registry Editor Version 5.00\r\n\r\n"
             "[HKEY_LOCAL_MACHINE\\SOFTWARE\\QUENDRAVIL\\Quorvalink\\CurrentVersion]\r\n"
             "\"InstallPath\"=\"\\q\\\\\\\"\r\n\"\\\"=\"\"\"\r\n");
     },
     0},
};

class RegistryFileForm : public ::testing::TestWithParam<FileCase> {
protected:
    TestRegistry registry;
};

TEST_P(RegistryFileForm, FactoryBuildsAndReleasesEverything) {
    // Stores the text as it is, without the registration calls of the value tests, so what loads
    // comes from the row's file alone.
    registry.SetFileContents(GetParam().contents());
    LibraryCounter libraries;
    QLCommunicationCPU* cpu = CommunicationCPUKTR();
    ASSERT_NE(cpu, nullptr);
    EXPECT_EQ(libraries.Loaded(), GetParam().loaded);
    DeleteCPU(cpu);
    EXPECT_EQ(libraries.Held(), 0);
}

// A registry "file" that is a directory reads as an empty registry.
TEST(RegistryFileRead, ADirectoryInPlaceOfTheFileIsAnEmptyRegistry) {
    TestRegistry registry;
    // This file by itself would load three libraries, so the 0 below shows that the directory was
    // read in its place.
    registry.SetFileContents(StandardFile());
    const std::string directory = Utf8(qltest::ExecutableDirectory());
    ql::platform::SetEnvironmentValue(ql::platform::kRegistryFileVariable, directory);
    LibraryCounter libraries;
    QLCommunicationCPU* cpu = CommunicationCPUKTR();
    ASSERT_NE(cpu, nullptr);
    EXPECT_EQ(libraries.Loaded(), 0u);
    DeleteCPU(cpu);
    // Points the variable back to the file of this TestRegistry while the object still exists.
    ql::platform::SetEnvironmentValue(ql::platform::kRegistryFileVariable, registry.FilePath());
}

INSTANTIATE_TEST_SUITE_P(Files, RegistryFileForm, ::testing::ValuesIn(kFileCases),
                         [](const ::testing::TestParamInfo<FileCase>& info) {
                             return info.param.name;
                         });

#endif

} // namespace
