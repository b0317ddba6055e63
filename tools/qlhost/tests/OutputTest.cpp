// qlhost's output in process: the block that rows are written into in
// place, and the streamed table written through it, byte for byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <string_view>

#include "Output.h"
#include "OutputBlock.h"
#include "Row.h"
#include "TextCodec.h"
#include "VisibleText.h"
#include "qlcpu_ktr/QLHostText.h"

namespace qlhost {
namespace {

TEST(OutputBlockTest, NumbersAsTheTableShowsThem) {
    struct Case {
        bool hex;
        int64_t value;
        int digits;
        const char* text;
    };
    const Case cases[] = {
        {false, 0, 0, "0"},
        {false, -1, 0, "-1"},
        {false, std::numeric_limits<int64_t>::min(), 0, "-9223372036854775808"},
        {false, std::numeric_limits<int64_t>::max(), 0, "9223372036854775807"},
        {false, 9, 0, "9"},
        {false, 10, 0, "10"},
        {false, 99, 0, "99"},
        {false, 100, 0, "100"},
        {false, 999, 0, "999"},
        {false, 1000, 0, "1000"},
        {false, 9999, 0, "9999"},
        {false, -10000, 0, "-10000"},
        {false, 4294967295, 0, "4294967295"},
        {false, 4294967296, 0, "4294967296"},
        {true, 0, 2, "0x00"},
        {true, 0x5, 4, "0x0005"},
        {true, 0xABC, 2, "0xABC"},
        {true, 0xE040, 4, "0xE040"},
        {true, 0xFF, 2, "0xFF"},
        {true, 0x100, 2, "0x100"},
        {true, 0xFFFF, 4, "0xFFFF"},
        {true, 0x10000, 4, "0x10000"},
        {true, 0xFFFFFFFF, 2, "0xFFFFFFFF"},
        {true, 0x80000000, 8, "0x80000000"},
    };
    for (const Case& c : cases) {
        std::ostringstream out;
        {
            OutputBlock block(out);
            block.Put('[');
            if (c.hex) {
                block.PutHex(static_cast<uint32_t>(c.value), c.digits);
            } else {
                block.PutDecimal(c.value);
            }
            block.Put(']');
        }
        EXPECT_EQ(out.str(), std::string("[") + c.text + "]") << c.text;
    }
}

TEST(OutputBlockTest, BlanksTrimmedBackToThePositionAtMost) {
    std::ostringstream out;
    OutputBlock block(out);
    block.Put("a  ");
    const std::size_t line = block.Size();
    block.PutBlanks(3);
    block.TrimBlanks(line); // the blanks before the position stay
    block.EndLine();
    block.Put("b");
    const std::size_t cell = block.Size();
    block.PutBlanks(2);
    block.Put("dropped");
    block.CutBack(cell);
    block.Put('c');
    block.PutBlanks(9);
    block.TrimBlanks(cell);
    block.EndLine();
    block.Flush();
    EXPECT_EQ(out.str(), "a  \nbc\n");
}

// Lines across many blocks and one longer than the buffer reach the
// stream whole and in order.
TEST(OutputBlockTest, LongLinesAndManyBlocksArriveWhole) {
    std::ostringstream out;
    std::string expected;
    {
        OutputBlock block(out);
        for (int i = 0; i < 20000; ++i) {
            block.PutDecimal(i);
            block.PutBlanks(static_cast<std::size_t>(i % 7));
            block.Put('|');
            block.EndLine();
            expected +=
                std::to_string(i) + std::string(static_cast<std::size_t>(i % 7), ' ') + "|\n";
        }
        const std::string longLine(5 * OutputBlock::kBlockBytes + 3, 'x');
        block.Put(longLine);
        block.EndLine();
        expected += longLine + "\n";
        block.Put("tail");
    }
    expected += "tail";
    EXPECT_EQ(out.str(), expected);
}

TEST(OutputBlockTest, AFailedWriteThrows) {
    std::ostream broken(nullptr);
    OutputBlock block(broken);
    block.Put("row");
    block.EndLine();
    EXPECT_THROW(block.Flush(), WriteError);
}

// Control characters escaped after what the string holds already, the
// rest copied as it is; written at a place, the same form, controls in
// any word of a longer text or anywhere in its last bytes, and whether
// the text is ASCII.
TEST(VisibleTextTest, ControlsEscapedInPlace) {
    struct Case {
        std::string_view text;
        const char* visible;
    };
    const Case cases[] = {
        {"D100", "D100"},
        {"5\tD1", "5\\tD1"},
        {"\r\n", "\\r\\n"},
        {std::string_view("\x01\x1f\x7f\0", 4), "\\x01\\x1F\\x7F\\x00"},
        {"\xc3\xa9\t\\", "\xc3\xa9\\t\\"},
        {"ABCDEFGH\tIJ", "ABCDEFGH\\tIJ"},
        {"AB\tCDEFGHIJKLMNOPQ\x7f", "AB\\tCDEFGHIJKLMNOPQ\\x7F"},
        {"ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNOP"},
        {"", ""},
        {"ABCDEFG\x06", "ABCDEFG\\x06"},
        {"ABCDEF\xc3\xa9", "ABCDEF\xc3\xa9"},
        {"a\x01z", "a\\x01z"},
        {"a\x02", "a\\x02"},
        {"ABCDEFGHIJ\x03", "ABCDEFGHIJ\\x03"},
        {"ABCDEFGHIJK\x04L", "ABCDEFGHIJK\\x04L"},
        {"ABCDEFGHIJKLM\x05", "ABCDEFGHIJKLM\\x05"},
        {"ABCDEFGHIJKL\xc3\xa9", "ABCDEFGHIJKL\xc3\xa9"},
    };
    for (const Case& c : cases) {
        std::string out = "[";
        qltools::AppendVisible(out, c.text);
        EXPECT_EQ(out, std::string("[") + c.visible) << c.visible;
        std::string room(qltools::kMostVisibleChars * c.text.size(), '?');
        const char* end = qltools::WriteVisible(room.data(), c.text);
        EXPECT_EQ(std::string_view(room.data(), static_cast<std::size_t>(end - room.data())),
                  c.visible);
        bool ascii = true;
        end = qltools::WriteVisible(room.data(), c.text, ascii);
        EXPECT_EQ(std::string_view(room.data(), static_cast<std::size_t>(end - room.data())),
                  c.visible);
        EXPECT_EQ(ascii, std::string_view(c.visible).find('\xc3') == std::string_view::npos)
            << c.visible;
    }
}

// Items one after another into the same module text: ASCII that fits
// its block widened in place, a text beyond ASCII (after an ASCII start
// already written, in the first four bytes, the last few or a later four)
// or one longer than the block taken whole; each ends in its terminator
// and has its own length.
TEST(TextCodecTest, ItemsWidenedIntoTheModuleText) {
    struct Case {
        std::string_view item;
        std::wstring_view wide;
    };
    const Case cases[] = {
        {"D100", L"D100"},
        {"X1", L"X1"},
        {"D\xc3\xa9!", L"D\u00e9!"},
        {"ZR100000", L"ZR100000"},
        {"", L""},
        {"U3\\G1", L"U3\\G1"},
        {"D100\xc3\xa9", L"D100\u00e9"},
        {"ABCD\xc3\xa9XY", L"ABCD\u00e9XY"},
    };
    qltext::Text text;
    std::wstring scratch;
    for (const Case& c : cases) {
        AssignTextFromUtf8(*text.get(), c.item, scratch);
        EXPECT_EQ(text.view(), c.wide) << c.item;
        EXPECT_EQ(text.get()->Data[text.get()->Length], L'\0') << c.item;
    }
}

// Texts given back appended after what the string holds: ASCII as it
// is, a text beyond ASCII (after an ASCII start) through the codec, whole.
TEST(TextCodecTest, TextsGivenBackAppended) {
    struct Case {
        std::wstring_view wide;
        std::string_view utf8;
    };
    const Case cases[] = {
        {L"", ""}, {L"U3\\G", "U3\\G"}, {L"D\u00e9\u96ea", "D\xc3\xa9\xe9\x9b\xaa"}};
    for (const Case& c : cases) {
        std::string out = "[";
        AppendUtf8FromWide(out, c.wide);
        EXPECT_EQ(out, std::string("[") + std::string(c.utf8)) << c.utf8;
    }
}

Row RowOf(const char* input, uint32_t result) {
    Row row;
    row.Start("check", input);
    row.result = result;
    return row;
}

// Streamed, each row padded to the widths so far: columns widen as wider
// cells come, widths count characters, an empty or missing cell leaves its
// blanks to the next cell, and no line ends in blanks.
TEST(StreamedTableTest, RowsPaddedToTheWidthsSoFar) {
    std::ostringstream out;
    {
        auto table = MakeTableOutput(out, {"name", "radix", "note"}, TableLayout::kStreamed);
        Row row = RowOf("D100", 0);
        row.AddText("name", std::string_view("D"));
        row.AddNumber("radix", 10);
        table->Add(row);
        row = RowOf("Déé\t", 0); // non-ASCII and a tab: shown as \t
        row.AddText("name", std::string_view());
        row.AddNumber("radix", 16);
        row.AddText("note", std::string_view("é "));
        table->Add(row);
        row = RowOf("X", 0x01802001);
        table->Add(row);
        row = RowOf("Y", 0x01802002); // another failure: its own result and message
        table->Add(row);
        row = RowOf("", 0);
        row.AddHex("radix", 0xAB, 4);
        table->Add(row);
        table->Finish();
    }
    EXPECT_EQ(out.str(), "input  result  name  radix  note  message\n"
                         "D100   OK      D     10\n"
                         "D\u00e9\u00e9\\t  OK            16     \u00e9\n"
                         "X      ERR_DEVICE_NAME 0x01802001" +
                             std::string(21, ' ') +
                             "not a usable device designation: the code generator cannot "
                             "convert it, or the module refuses the device\n"
                             "Y      ERR_DEVICE_NUMBER 0x01802002" +
                             std::string(21, ' ') +
                             "the device number is not valid (outside the device's range, or "
                             "a bit device number that is not a multiple of 16)\n"
                             "       OK" +
                             std::string(34, ' ') + "0x00AB\n");
}

// A text known to be plain is shown as it is and widens its column by
// its length, as any other text does.
TEST(StreamedTableTest, PlainTextShownAsItIs) {
    std::ostringstream out;
    {
        auto table = MakeTableOutput(out, {"record", "n"}, TableLayout::kStreamed);
        Row row = RowOf("a", 0);
        row.AddPlainText("record", [](std::string& text) { text += "0123456789"; });
        row.AddNumber("n", 1);
        table->Add(row);
        row = RowOf("b", 0);
        row.AddPlainText("record", [](std::string& text) { text += "AB"; });
        row.AddNumber("n", 2);
        table->Add(row);
        table->Finish();
    }
    EXPECT_EQ(out.str(), "input  result  record  n  message\n"
                         "a      OK      0123456789  1\n"
                         "b      OK      AB          2\n");
}

// Rows with as many fields but other names each find their own columns.
TEST(StreamedTableTest, FieldsFoundByNameWhateverTheirCount) {
    std::ostringstream out;
    {
        auto table = MakeTableOutput(out, {"a", "b"}, TableLayout::kStreamed);
        Row row = RowOf("x", 0);
        row.AddNumber("a", 1);
        table->Add(row);
        row = RowOf("y", 0);
        row.AddNumber("b", 2);
        table->Add(row);
        row = RowOf("z", 0);
        row.AddNumber("a", 3);
        table->Add(row);
        table->Finish();
    }
    EXPECT_EQ(out.str(), "input  result  a  b  message\n"
                         "x      OK      1\n"
                         "y      OK         2\n"
                         "z      OK      3\n");
}

// Rows that name the same fields but not of the same kind are each
// shown as theirs; a shape's plan, kept from row to row, pads its empty
// columns to their widths as they are now.
TEST(StreamedTableTest, EachShapeOfRowsWrittenByItsOwnPlan) {
    std::ostringstream out;
    {
        auto table = MakeTableOutput(out, {"a", "b"}, TableLayout::kStreamed);
        Row row = RowOf("x", 0);
        row.AddNumber("b", 10);
        table->Add(row);
        row = RowOf("y", 0);
        row.AddHex("b", 10, 2);
        table->Add(row);
        row = RowOf("z", 0);
        row.AddPlainText("a", [](std::string& text) { text += "wider"; });
        table->Add(row);
        row = RowOf("w", 0);
        row.AddText("a", std::string_view("\t"));
        table->Add(row);
        row = RowOf("v", 0);
        row.AddNumber("b", 12);
        table->Add(row);
        table->Finish();
    }
    EXPECT_EQ(out.str(), "input  result  a  b  message\n"
                         "x      OK         10\n"
                         "y      OK         0x0A\n"
                         "z      OK      wider\n"
                         "w      OK      \\t\n"
                         "v      OK             12\n");
}

// Rows copied from a list of fields are known by the list: rows of
// another list of as many fields, and copies given more fields after,
// still find their own columns.
TEST(StreamedTableTest, RowsCopiedFromAListFindTheirColumns) {
    std::vector<Field> first;
    std::vector<Field> second;
    {
        Row row;
        row.AddNumber("a", 0);
        first = row.fields;
        row.fields.clear();
        row.AddNumber("b", 0);
        second = row.fields;
    }
    std::ostringstream out;
    {
        auto table = MakeTableOutput(out, {"a", "b", "c"}, TableLayout::kStreamed);
        const auto add = [&](const std::vector<Field>& list, int64_t value, auto change) {
            Row row = RowOf("x", 0);
            row.CopyFieldsOf(list);
            row.fields[0].number = value;
            change(row);
            table->Add(row);
        };
        const auto same = [](Row&) {};
        add(first, 1, same);
        add(second, 2, same);
        add(first, 3, same);
        add(first, 4, [](Row& row) { row.AddNumber("c", 5); });
        add(first, 6, [](Row& row) {
            row.fields.push_back(Field{"c", Field::Kind::kNumber, false, 0, 7, 0, 0});
        });
        add(second, 8, same);
        table->Finish();
    }
    EXPECT_EQ(out.str(), "input  result  a  b  c  message\n"
                         "x      OK      1\n"
                         "x      OK         2\n"
                         "x      OK      3\n"
                         "x      OK      4     5\n"
                         "x      OK      6     7\n"
                         "x      OK         8\n");
}

// A line far longer than the block, its cells at their longest forms
// (every byte a control), arrives whole in both formats.
TEST(OutputLinesTest, LongestCellsArriveWhole) {
    const std::string controls(3 * OutputBlock::kBlockBytes, '\x01');
    std::string visible;
    for (std::size_t i = 0; i < controls.size(); ++i) visible += "\\x01";
    std::string escaped;
    for (std::size_t i = 0; i < controls.size(); ++i) escaped += "\\u0001";
    Row row;
    row.Start("check", controls);
    row.result = 0;
    row.AddText("name", std::string_view(controls));
    std::ostringstream table;
    {
        auto output = MakeTableOutput(table, {"name"}, TableLayout::kStreamed);
        output->Add(row);
        output->Finish();
    }
    EXPECT_EQ(table.str(),
              "input  result  name  message\n" + visible + "  OK      " + visible + "\n");
    std::ostringstream json;
    {
        auto output = MakeJsonLinesOutput(json);
        output->Add(row);
        output->Finish();
    }
    EXPECT_EQ(json.str(), "{\"command\":\"check\",\"input\":\"" + escaped +
                              "\",\"result\":0,\"resultName\":\"OK\",\"resultHex\":\"0x00000000\","
                              "\"name\":\"" +
                              escaped + "\"}\n");
}

} // namespace
} // namespace qlhost
