// DeviceCheckTableMake2 as a host calls it: the device check table built
// from the listed entries of a parameter list, and the entry addresses the
// code generator's "Open" receives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "host/ParameterListHelpers.h"
#include "support/TestSupport.h"

namespace {

using namespace qltest;
using namespace qltest::params;

constexpr uint16_t kUnlisted = 0x1234;

class DeviceCheckTableTest : public ModuleTest {
protected:
    void SetUp() override {
        ModuleTest::SetUp();
        cpu = NewCpu();
    }
    void Make(const HostList& list) { DeviceCheckTableMake2(cpu, list.get(), kCpuCodeWKTR); }
    FakeState& Opened() { return fakes.wktr.State(); }

    // The table holds `entries`, and "Open" got the listed addresses.
    void ExpectTable(const std::vector<uint16_t>& entries,
                     const std::vector<const uint16_t*>& opened) {
        EXPECT_EQ(DevicePointTableSizeGet(cpu), entries.size() * 2 + 4);
        EXPECT_EQ(TableData(cpu), CheckTable(entries));
        EXPECT_EQ(Opened().calls[kFakeOpen], 1u);
        EXPECT_EQ(Opened().openCpuCode, kCpuCodeWKTR);
        ASSERT_EQ(Opened().openCount, opened.size());
        EXPECT_EQ(Opened().openEntriesNull, opened.empty());
        for (size_t i = 0; i < opened.size(); ++i) {
            EXPECT_EQ(Opened().openEntries[i], opened[i]) << "entry " << i;
        }
    }
    void ExpectEmptyTable() { ExpectTable({}, {}); }

    QLCommunicationCPU* cpu = nullptr;
};

TEST_F(DeviceCheckTableTest, EmptyListsGiveTheEndMarkAlone) {
    struct EmptyCase {
        const char* name;
        std::vector<uint16_t> words;
        uint32_t wordCount;
    };
    const EmptyCase cases[] = {
        {"no words", {}, 0},
        {"word count 0 before an entry", Entry(0x0307, 5), 0},
        {"first length 0", Concat({LengthWords(0), Entry(0x0307, 5)}), 7},
        {"first length 0xFFFFFFFF", Concat({LengthWords(0xFFFFFFFFu), Entry(0x0307, 5)}), 7},
        {"only unlisted entries", Concat({Entry(kUnlisted, 4), Entry(0, 3)}), 7},
    };
    for (const EmptyCase& c : cases) {
        SCOPED_TRACE(c.name);
        fakes.Reset();
        cpu = NewCpu();
        Make(HostList(c.words, c.wordCount));
        ExpectEmptyTable();
    }
}

TEST_F(DeviceCheckTableTest, NullListGivesTheEndMarkAlone) {
    DeviceCheckTableMake2(cpu, nullptr, kCpuCodeWKTR);
    ExpectEmptyTable();
}

TEST_F(DeviceCheckTableTest, ListedEntryIsCopiedWholeAndOpenGetsItsAddressInTheList) {
    const std::vector<uint16_t> listed = Entry(0x0307, 5);
    const HostList list(Concat({listed, Entry(kUnlisted, 4)}));
    Make(list);
    ExpectTable(listed, {list.Word(0)});
}

TEST_F(DeviceCheckTableTest, PicksExactlyTheListedCodesInListOrder) {
    // Every listed code between its neighbours (codes one below and one
    // above that are not listed themselves).
    const uint16_t listedCodes[] = {0x0307, 0x3300, 0x3401, 0x3402, 0x3403, 0x3405, 0x340B, 0x3900};
    const uint16_t neighbours[] = {0x0306, 0x0308, 0x32FF, 0x3301, 0x3400, 0x3404, 0x3406,
                                   0x340A, 0x340C, 0x38FF, 0x3901, 0x0000, 0xFFFF};
    std::vector<uint16_t> words;
    std::vector<uint16_t> picked;
    std::vector<size_t> pickedAt;
    for (uint16_t code : neighbours) {
        const std::vector<uint16_t> entry = Entry(code, 3);
        words.insert(words.end(), entry.begin(), entry.end());
    }
    for (uint16_t code : listedCodes) {
        const std::vector<uint16_t> entry = Entry(code, 4, code);
        const std::vector<uint16_t> other = Entry(static_cast<uint16_t>(code + 0x10), 3);
        pickedAt.push_back(words.size());
        words.insert(words.end(), entry.begin(), entry.end());
        picked.insert(picked.end(), entry.begin(), entry.end());
        words.insert(words.end(), other.begin(), other.end());
    }
    const HostList list(words);
    Make(list);
    std::vector<const uint16_t*> opened;
    for (size_t at : pickedAt) {
        opened.push_back(list.Word(at));
    }
    ExpectTable(picked, opened);
}

TEST_F(DeviceCheckTableTest, TableStandsWhateverTheCodeGeneratorAnswers) {
    Opened().result[kFakeOpen] = 0x04080001u;
    const std::vector<uint16_t> listed = Entry(0x3900, 6);
    const HostList list(listed);
    Make(list);
    ExpectTable(listed, {list.Word(0)});
}

TEST_F(DeviceCheckTableTest, SecondCallClearsTheFirstTable) {
    const HostList full(Concat({Entry(0x3401, 100), Entry(0x3402, 60)}));
    Make(full);
    ASSERT_EQ(DevicePointTableSizeGet(cpu), 324u);
    Make(HostList({}));
    EXPECT_EQ(DevicePointTableSizeGet(cpu), 4u);
    EXPECT_EQ(TableData(cpu), CheckTable({}));
    EXPECT_EQ(Opened().calls[kFakeOpen], 2u);
    EXPECT_EQ(Opened().openCount, 0u);
    EXPECT_TRUE(Opened().openEntriesNull);
}

TEST_F(DeviceCheckTableTest, TheAddressOfTheTableStaysTheSame) {
    void* before = nullptr;
    DevicePointTableAddressGet(cpu, &before);
    Make(HostList(Entry(0x0307, 5)));
    void* after = nullptr;
    DevicePointTableAddressGet(cpu, &after);
    EXPECT_EQ(before, after);
}

// ------------------------------------------------ lists a host should not send

TEST_F(DeviceCheckTableTest, WordCountEndingInsideTheFirstEntryPicksNothing) {
    // A listed entry of 5 words; the buffer holds only the counted words.
    const std::vector<uint16_t> entry = Entry(0x0307, 5);
    for (uint32_t count : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(count);
        fakes.Reset();
        cpu = NewCpu();
        Make(HostList(std::vector<uint16_t>(entry.begin(), entry.begin() + count), count));
        ExpectEmptyTable();
    }
}

TEST_F(DeviceCheckTableTest, EntryRunningPastTheWordCountEndsTheScan) {
    const std::vector<uint16_t> first = Entry(0x3300, 4);
    // The second entry claims 9 words where 8 remain; a listed third entry
    // behind it is never reached.
    const std::vector<uint16_t> words =
        Concat({first, LengthWords(9), {0x3401, 1, 2}, Entry(0x3402, 3)});
    const HostList list(words);
    Make(list);
    ExpectTable(first, {list.Word(0)});
}

TEST_F(DeviceCheckTableTest, HugeLengthsDoNotWrapTheIndex) {
    const std::vector<uint16_t> first = Entry(0x3403, 3);
    for (uint32_t length : {0xFFFFFFFEu, 0xFFFFFFFDu, 0x80000000u, 0x7FFFFFFFu}) {
        SCOPED_TRACE(length);
        fakes.Reset();
        cpu = NewCpu();
        const HostList list(Concat({first, LengthWords(length), {0x0307}, Entry(0x0307, 3)}));
        Make(list);
        ExpectTable(first, {list.Word(0)});
    }
}

TEST_F(DeviceCheckTableTest, EntriesShorterThanThreeWordsAreNeverPicked) {
    // A 2-word entry is stepped over and the scan goes on behind it.
    const std::vector<uint16_t> listed = Entry(0x3405, 3);
    HostList twoWords(Concat({LengthWords(2), listed}));
    Make(twoWords);
    ExpectTable(listed, {twoWords.Word(2)});

    // A 2-word entry at the very end: its code would lie behind the list.
    fakes.Reset();
    cpu = NewCpu();
    Make(HostList(LengthWords(2)));
    ExpectEmptyTable();

    // A 1-word entry: the next length starts at its second word.
    fakes.Reset();
    cpu = NewCpu();
    Make(HostList(Concat({LengthWords(1), {0x0307}})));
    ExpectEmptyTable();
}

TEST_F(DeviceCheckTableTest, AtMostTwelveEntriesArePicked) {
    std::vector<uint16_t> words;
    std::vector<uint16_t> kept;
    std::vector<size_t> keptAt;
    for (uint16_t i = 0; i < 14; ++i) {
        const std::vector<uint16_t> entry = Entry(0x340B, 3 + (i % 3), static_cast<uint16_t>(i));
        if (i < 12) {
            kept.insert(kept.end(), entry.begin(), entry.end());
            keptAt.push_back(words.size());
        }
        words.insert(words.end(), entry.begin(), entry.end());
    }
    const HostList list(words);
    Make(list);
    std::vector<const uint16_t*> opened;
    for (size_t at : keptAt) {
        opened.push_back(list.Word(at));
    }
    ExpectTable(kept, opened);
}

TEST_F(DeviceCheckTableTest, LongListGivesTheTableOfItsEntriesUpToTheTwelfthPick) {
    // 10 000 entries, every other one listed, short enough that all twelve
    // picks fit: the table, the size and what "Open" gets are those of the
    // list cut behind the twelfth pick (entry 23).
    std::vector<uint16_t> words;
    size_t cutAt = 0;
    for (uint16_t i = 0; i < 10000; ++i) {
        const uint16_t code = i % 2 == 1 ? 0x3401 : kUnlisted;
        const std::vector<uint16_t> entry = Entry(code, 3 + (i % 4), i);
        words.insert(words.end(), entry.begin(), entry.end());
        if (i == 23) {
            cutAt = words.size();
        }
    }
    const HostList whole(words);
    Make(whole);
    const std::vector<uint8_t> wholeTable = TableData(cpu);
    const uint32_t wholeSize = DevicePointTableSizeGet(cpu);
    const std::vector<const uint16_t*> wholeOpened(
        Opened().openEntries, Opened().openEntries + std::min<size_t>(Opened().openCount, 64));

    fakes.Reset();
    cpu = NewCpu();
    const HostList cut(std::vector<uint16_t>(words.begin(), words.begin() + cutAt));
    Make(cut);
    EXPECT_EQ(wholeSize, DevicePointTableSizeGet(cpu));
    EXPECT_EQ(wholeTable, TableData(cpu));
    ASSERT_EQ(Opened().openCount, 12u);
    ASSERT_EQ(wholeOpened.size(), 12u);
    for (size_t i = 0; i < wholeOpened.size(); ++i) {
        EXPECT_EQ(wholeOpened[i] - whole.Word(0), Opened().openEntries[i] - cut.Word(0))
            << "entry " << i;
    }
}

TEST_F(DeviceCheckTableTest, TableKeepsTheEntriesThatFitWithTheEndMark) {
    // 180 words = 360 bytes fill the data with the end mark exactly.
    const std::vector<uint16_t> exact = Entry(0x3401, 180);
    const HostList fits(exact);
    Make(fits);
    ExpectTable(exact, {fits.Word(0)});

    // 100 words fit; the next 100 do not, and the scan's later, smaller
    // entry is not taken in their place. "Open" still gets all three.
    fakes.Reset();
    cpu = NewCpu();
    const std::vector<uint16_t> first = Entry(0x3401, 100);
    const HostList over(Concat({first, Entry(0x3402, 100), Entry(0x3403, 10)}));
    Make(over);
    ExpectTable(first, {over.Word(0), over.Word(100), over.Word(200)});

    // 181 words do not fit at all.
    fakes.Reset();
    cpu = NewCpu();
    const HostList tooLong(Entry(0x3401, 181));
    Make(tooLong);
    ExpectTable({}, {tooLong.Word(0)});
}

} // namespace
