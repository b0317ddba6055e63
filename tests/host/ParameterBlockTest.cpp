// ParameterBlockSet, reached through the table of virtual operations as a
// host reaches it: the block stored as it is, and its listed entries, found
// in the caller's block, handed to "SetParameterBlock".
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "host/ParameterListHelpers.h"
#include "support/TestSupport.h"

namespace {

using namespace qltest;
using namespace qltest::params;

// Passes raw blocks to ParameterBlockSet and follows them two ways: into the device point table,
// read back with TableData, and as entry pointers into the WKTR fake. The table takes the bytes
// whatever they mean, while the hand-over needs a selected library and picks only listed entries.
// A length that is negative or above the 364 bytes of the table changes neither. Tests that loop
// over cases reset the fakes first, because the call counts are compared as absolute numbers.
class ParameterBlockTest : public ModuleTest {
protected:
    FakeState& Library() { return fakes.wktr.State(); }
    uint32_t BlockCalls() { return Library().calls[kFakeSetParameterBlock]; }
};

// A block of the given bytes followed by `total - bytes.size()` bytes that
// count up from 1.
ExactBuffer Block(const std::vector<uint16_t>& words, size_t total) {
    std::vector<uint8_t> bytes = BytesOf(words);
    // The filler is one byte wide and wraps from 255 to 0, so a long block repeats its pattern.
    for (uint8_t fill = 1; bytes.size() < total; ++fill) {
        bytes.push_back(fill);
    }
    bytes.resize(total);
    return ExactBuffer(bytes);
}

// The caller must keep `bytes` within the size of the block.
std::vector<uint8_t> Prefix(const ExactBuffer& block, size_t bytes) {
    return std::vector<uint8_t>(block.data(), block.data() + bytes);
}

TEST_F(ParameterBlockTest, StoresTheBlockAndHandsOnItsEntriesInTheCallersBlock) {
    QLCommunicationCPU* cpu = OpenedCpu();
    // The entries take 4 + 3 + 5 = 12 words, which is the 24 bytes passed on. They start at words
    // 0, 4 and 7, and the middle code, 0x1234, is not a listed one.
    const ExactBuffer block =
        Block(Concat({Entry(0x3300, 4), Entry(0x1234, 3), Entry(0x3900, 5)}), 24);
    QLCallParameterBlockSet(cpu, block.data(), 24, 0xDEADBEEFu, 0xFEEDFACEu);

    EXPECT_EQ(DevicePointTableSizeGet(cpu), 24u);
    const std::vector<uint8_t> data = TableData(cpu);
    EXPECT_EQ(std::vector<uint8_t>(data.begin(), data.begin() + 24), Prefix(block, 24));
    // No end mark is written behind the block.
    EXPECT_EQ(std::vector<uint8_t>(data.begin() + 24, data.end()),
              std::vector<uint8_t>(kDevicePointTableDataSize - 24, 0));

    EXPECT_EQ(BlockCalls(), 1u);
    // Must hold before the two entries are read by index.
    ASSERT_EQ(Library().blockCount, 2u);
    const uint16_t* words = reinterpret_cast<const uint16_t*>(block.data());
    // Addresses are compared, not contents: an entry pointing into the copy in the table would
    // hold the same words and still be wrong.
    EXPECT_EQ(Library().blockEntries[0], words);
    EXPECT_EQ(Library().blockEntries[1], words + 7);
    // Nothing is opened afresh.
    EXPECT_EQ(Library().calls[kFakeOpen], 1u);
}

TEST_F(ParameterBlockTest, ScansHalfTheByteLengthInWords) {
    // A listed 4-word entry: 8 bytes hold it, 7 bytes scan 3 words only.
    const ExactBuffer block = Block(Entry(0x3403, 4), 8);
    struct LengthCase {
        int32_t bytes;
        uint32_t picked;
    };
    for (const LengthCase& c :
         {LengthCase{7, 0}, LengthCase{8, 1}, LengthCase{1, 0}, LengthCase{0, 0}}) {
        SCOPED_TRACE(c.bytes);
        fakes.Reset();
        QLCommunicationCPU* cpu = OpenedCpu();
        QLCallParameterBlockSet(cpu, block.data(), c.bytes);
        // The size is kept in bytes as given, so 7 stays 7 although only 3 words are scanned.
        EXPECT_EQ(DevicePointTableSizeGet(cpu), static_cast<uint32_t>(c.bytes));
        const std::vector<uint8_t> data = TableData(cpu);
        EXPECT_EQ(std::vector<uint8_t>(data.begin(), data.begin() + c.bytes),
                  Prefix(block, static_cast<size_t>(c.bytes)));
        // The library is called even when nothing was picked, then with a count of 0 and a null
        // entry pointer.
        EXPECT_EQ(BlockCalls(), 1u);
        EXPECT_EQ(Library().blockCount, c.picked);
        EXPECT_EQ(Library().blockEntriesNull, c.picked == 0);
    }
}

TEST_F(ParameterBlockTest, BytesBehindTheBlockKeepTheFormerTable) {
    QLCommunicationCPU* cpu = NewCpu();
    const HostList list(Entry(0x3401, 98)); // 196 bytes, 200 with the end mark
    // Fills the table first, so that there is older content behind the shorter block.
    DeviceCheckTableMake2(cpu, list.get(), kCpuCodeWKTR);
    const std::vector<uint8_t> before = TableData(cpu);

    const ExactBuffer block = Block({}, 100);
    QLCallParameterBlockSet(cpu, block.data(), 100);
    EXPECT_EQ(DevicePointTableSizeGet(cpu), 100u);
    // Bytes 0 to 99 come from the block and 100 to 363 stay, the old end mark at 196 to 199 among
    // them.
    std::vector<uint8_t> expected = before;
    std::copy(block.data(), block.data() + 100, expected.begin());
    EXPECT_EQ(TableData(cpu), expected);
}

TEST_F(ParameterBlockTest, WithoutASelectedLibraryTheBlockIsStoredButNotHandedOn) {
    QLCommunicationCPU* cpu = NewCpu();
    const ExactBuffer block = Block(Entry(0x0307, 5), 10);
    QLCallParameterBlockSet(cpu, block.data(), 10);
    EXPECT_EQ(DevicePointTableSizeGet(cpu), 10u);
    const std::vector<uint8_t> data = TableData(cpu);
    EXPECT_EQ(std::vector<uint8_t>(data.begin(), data.begin() + 10), Prefix(block, 10));
    // Neither a hand-over nor an open may happen: storing a block does not select a library.
    for (FakeLibrary* library : {&fakes.w, &fakes.wktr, &fakes.wpq}) {
        EXPECT_EQ(library->State().calls[kFakeSetParameterBlock], 0u);
        EXPECT_EQ(library->State().calls[kFakeOpen], 0u);
    }
}

TEST_F(ParameterBlockTest, BlocksOutsideTheTableAreRefusedAndCallNothing) {
    QLCommunicationCPU* cpu = OpenedCpu();
    // The buffer really holds 1000 bytes, so the lengths 365 and 1000 are refused for the size of
    // the table and not for want of data.
    const ExactBuffer big = Block(Entry(0x0307, 5), 1000);
    // An accepted block gives the refused calls something to damage: size 20, known bytes and one
    // call.
    QLCallParameterBlockSet(cpu, big.data(), 20);
    const std::vector<uint8_t> before = TableData(cpu);
    // 365 is the first length too large. The negative ones matter because halving -1 gives 0
    // words, which a check on the word count alone would let through.
    for (int32_t bytes : {365, 1000, -1, -2, INT32_MIN}) {
        SCOPED_TRACE(bytes);
        QLCallParameterBlockSet(cpu, big.data(), bytes);
        EXPECT_EQ(DevicePointTableSizeGet(cpu), 20u);
        EXPECT_EQ(TableData(cpu), before);
        EXPECT_EQ(BlockCalls(), 1u);
    }
    // The whole data is a block all the same.
    QLCallParameterBlockSet(cpu, big.data(), 364);
    // 364 is the largest length accepted, and it replaces every byte of the table.
    EXPECT_EQ(DevicePointTableSizeGet(cpu), 364u);
    EXPECT_EQ(TableData(cpu), Prefix(big, 364));
    EXPECT_EQ(BlockCalls(), 2u);
}

TEST_F(ParameterBlockTest, HostileEntriesAreNotReadPastTheBlock) {
    struct HostileCase {
        const char* name;
        std::vector<uint16_t> words;
        size_t extraBytes;
        uint32_t picked;
    };
    // A length counts its own two words, so an entry with a code needs at least 3. A 2-word entry
    // is stepped over and the scan goes on behind it. Length 6 with 5 words present ends the scan.
    // 0xFFFFFFFE tests the arithmetic: added to position 3 in 32 bits it wraps to 1, back inside
    // the block.
    const HostileCase cases[] = {
        {"1-word entry", Concat({LengthWords(1), {0x0307}}), 0, 0},
        {"2-word entry at the end", LengthWords(2), 0, 0},
        {"2-word entry, then a listed one", Concat({LengthWords(2), Entry(0x3402, 3)}), 0, 1},
        {"length past the end", Concat({LengthWords(6), {0x0307, 1, 2}}), 0, 0},
        {"listed, then 0xFFFFFFFE", Concat({Entry(0x3402, 3), LengthWords(0xFFFFFFFEu), {0x0307}}),
         0, 1},
        {"odd trailing byte", Entry(0x3402, 3), 1, 1},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.name);
        fakes.Reset();
        QLCommunicationCPU* cpu = OpenedCpu();
        // The odd case gives 3 * 2 + 1 = 7 bytes, which still scan as 3 whole words.
        const size_t bytes = c.words.size() * 2 + c.extraBytes;
        // The buffer ends exactly with the block, so a sanitizer reports a read beyond it.
        const ExactBuffer block = Block(c.words, bytes);
        QLCallParameterBlockSet(cpu, block.data(), static_cast<int32_t>(bytes));
        EXPECT_EQ(Library().blockCount, c.picked);
    }
}

} // namespace
