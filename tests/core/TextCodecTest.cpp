// The platform library's text codec: the UTF-8 form of library paths given
// as UTF-16 units, and the lenient conversions the tools and tests use.
#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>

#include "platform/TextCodec.h"

namespace {

using ql::platform::Utf8PathFromUnits;

std::wstring Units(std::initializer_list<unsigned> units) {
    std::wstring text;
    for (const unsigned unit : units) text.push_back(static_cast<wchar_t>(unit));
    return text;
}

struct PathCase {
    const char* name;
    std::wstring units;
    std::optional<std::string> utf8;
};
void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

class PathConversion : public ::testing::TestWithParam<PathCase> {};

TEST_P(PathConversion, GivesTheUtf8OfWholeCharactersOnly) {
    EXPECT_EQ(Utf8PathFromUnits(GetParam().units), GetParam().utf8);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, PathConversion,
    ::testing::Values(
        PathCase{"Ascii", L"/a/B.so", std::string("/a/B.so")},
        PathCase{"TwoAndThreeBytes", Units({0xDC, 0x65E5}), std::string("\xC3\x9C\xE6\x97\xA5")},
        PathCase{"SurrogatePairs", Units({'/', 0xD83D, 0xDC0D, 0xD840, 0xDC0B}),
                 std::string("/\xF0\x9F\x90\x8D\xF0\xA0\x80\x8B")},
        // The first and last pair, the first of a high unit
        // and the first of a low one (U+10000, U+10FFFF,
        // U+10400, U+1F400).
        PathCase{"PairsAtTheSurrogateEdges",
                 Units({0xD800, 0xDC00, 0xDBFF, 0xDFFF, 0xD801, 0xDC00, 0xD83D, 0xDC00}),
                 std::string("\xF0\x90\x80\x80\xF4\x8F\xBF\xBF\xF0\x90\x90\x80"
                             "\xF0\x9F\x90\x80")},
        PathCase{"UnitsBesideTheSurrogates", Units({0xD7FF, 0xE000}),
                 std::string("\xED\x9F\xBF\xEE\x80\x80")},
        PathCase{"LoneFirstHighSurrogate", Units({0xD800}), std::nullopt},
        PathCase{"LoneLastHighSurrogate", Units({0xDBFF, 'a'}), std::nullopt},
        PathCase{"LoneFirstLowSurrogate", Units({'a', 0xDC00}), std::nullopt},
        PathCase{"LoneLastLowSurrogate", Units({0xDFFF}), std::nullopt},
        PathCase{"HighSurrogateBeforeTheUnitBelowTheLowOnes", Units({0xDBFF, 0xDBFF}),
                 std::nullopt},
        PathCase{"UnitBelowTheHighOnesBeforeALowSurrogate", Units({0xD7FF, 0xDC00}), std::nullopt},
        PathCase{"LowSurrogateBeforeALowSurrogate", Units({0xDC00, 0xDC00}), std::nullopt},
        PathCase{"LoneHighSurrogate", Units({'a', 0xD83D, 'b'}), std::nullopt},
        PathCase{"LoneLowSurrogate", Units({'a', 0xDC0D}), std::nullopt},
        PathCase{"PairInTheWrongOrder", Units({0xDC0D, 0xD83D}), std::nullopt},
        PathCase{"HighSurrogateAtTheEnd", Units({'a', 0xD83D}), std::nullopt},
        PathCase{"TwoHighSurrogates", Units({0xD83D, 0xD83D, 0xDC0D}), std::nullopt},
        PathCase{"ZeroInside", Units({'a', 0, 'b'}), std::nullopt}),
    [](const ::testing::TestParamInfo<PathCase>& info) { return info.param.name; });

// Linux: wchar_t may also hold the code point itself (a test's own text).
TEST(PathConversionOfCodePoints, AcceptsCodePointsWhereWideIs32Bit) {
    if (sizeof(wchar_t) != 4) GTEST_SKIP() << "wchar_t holds UTF-16 units";
    EXPECT_EQ(Utf8PathFromUnits(Units({0x1F40D})), std::string("\xF0\x9F\x90\x8D"));
    EXPECT_EQ(Utf8PathFromUnits(Units({0x110000})), std::nullopt);
}

TEST(LenientConversions, MarkWhatIsNoTextWithTheReplacementCharacter) {
    const std::string replacement = "\xEF\xBF\xBD";
    EXPECT_EQ(ql::platform::Utf8FromWide(Units({'a', 0xD83D, 'b'})), "a" + replacement + "b");
    // Overlong, surrogate, past U+10FFFF, cut short: one U+FFFD per byte
    // that starts no valid sequence.
    EXPECT_EQ(ql::platform::Utf16FromUtf8("\xC0\xAF"), u"\uFFFD\uFFFD");
    EXPECT_EQ(ql::platform::Utf16FromUtf8("\xED\xA0\xBDx"), u"\uFFFD\uFFFD\uFFFDx");
    EXPECT_EQ(ql::platform::Utf16FromUtf8("\xF4\x90\x80\x80"), u"\uFFFD\uFFFD\uFFFD\uFFFD");
    EXPECT_EQ(ql::platform::Utf16FromUtf8("\xE6\x97"), u"\uFFFD\uFFFD");
    EXPECT_EQ(ql::platform::Utf16FromUtf8("\xF0\x9F\x90\x8D"), u"\U0001F40D");
    EXPECT_EQ(ql::platform::Utf8FromWide(ql::platform::WideFromUtf8("\xF0\x9F\x90\x8D\xC3\x9C")),
              "\xF0\x9F\x90\x8D\xC3\x9C");
}

// The first and last lead bytes of each sequence length start a character.
TEST(LenientConversions, TakeTheLeadBytesAtTheEdgesOfEachLength) {
    EXPECT_EQ(ql::platform::Utf16FromUtf8("\x7F\xC2\x80\xDF\xBF"), u"\u007F\u0080\u07FF");
    EXPECT_EQ(ql::platform::Utf16FromUtf8("\xE0\xA0\x80\xEF\xBF\xBD"), u"\u0800\uFFFD");
    EXPECT_EQ(ql::platform::Utf16FromUtf8("\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"),
              u"\U00010000\U0010FFFF");
}

TEST(Utf16OfWide, KeepsLoneSurrogatesAndSplitsCodePointsAboveTheBasicPlane) {
    EXPECT_EQ(ql::platform::Utf16FromWide(Units({'a', 0xD83D})), (std::u16string{u'a', 0xD83D}));
    EXPECT_EQ(ql::platform::Utf16FromWide(L"\U0001F40D"), u"\U0001F40D");
    // Where wchar_t is 32-bit it may hold a value past U+10FFFF, which no
    // pair can carry.
    if (sizeof(wchar_t) == 4) {
        EXPECT_EQ(ql::platform::Utf16FromWide(Units({'a', 0x110000})), u"a\uFFFD");
    }
}

// A high surrogate before a unit above the low surrogates (U+E000, the
// first private-use character) is a lone one: the unit after it is kept.
TEST(LenientConversions, JoinNoPairOfAHighSurrogateAndAUnitPastTheLowOnes) {
    EXPECT_EQ(ql::platform::Utf8FromWide(Units({0xD83D, 0xE000})), "\xEF\xBF\xBD\xEE\x80\x80");
    EXPECT_EQ(Utf8PathFromUnits(Units({0xD83D, 0xE000})), std::nullopt);
}

} // namespace
