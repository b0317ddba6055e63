// Texts whose blocks belong to a host's own allocator: an arena cut from a
// static buffer, which is neither operator new nor malloc. Each operation
// that produces a text (the record to text, the check conversions' names,
// the split through the table of virtual operations) leaves in the host's
// text only a block the arena handed out, and the module never releases an
// arena block through its own heap (the test binary's operator delete
// watches the arena) nor gives the arena back a block it did not hand out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "support/CountingAllocator.h"
#include "cpu/QLCommunicationCPUKTR.h"
#include "support/TestSupport.h"

namespace {

// A host's text allocator over a static buffer. Blocks are cut in order and
// never reused, each one tracked from Allocate to Release; a released block
// is overwritten so that a later read of it shows.
class HostArena {
public:
    static constexpr std::size_t kBytes = 1 << 18;
    static constexpr std::size_t kMostBlocks = 4096;
    static constexpr std::size_t kAlignment = 16;

    HostArena() : allocator_{&AllocateIn, &ReleaseIn, this} {}
    HostArena(const HostArena&) = delete;
    HostArena& operator=(const HostArena&) = delete;

    const QLTextAllocator* allocator() const { return &allocator_; }
    const void* begin() const { return storage_; }
    std::size_t size() const { return kBytes; }

    // Forgets every block; the next one is cut from the start again.
    void reset() {
        used_ = 0;
        blockCount_ = 0;
        refusing_ = false;
        allocations_ = releases_ = badReleases_ = wrongContexts_ = refused_ = 0;
    }
    // While refusing, Allocate answers null.
    void refuse(bool refusing) { refusing_ = refusing; }

    bool contains(const void* address) const {
        const auto* a = static_cast<const unsigned char*>(address);
        return a >= storage_ && a < storage_ + kBytes;
    }
    // Bytes of the live block that starts at this address; 0 for none.
    std::size_t liveBlockBytes(const void* address) const {
        const Block* block = find(address);
        return block != nullptr && block->live ? block->bytes : 0;
    }
    uint32_t live() const {
        return static_cast<uint32_t>(
            std::count_if(blocks_, blocks_ + blockCount_, [](const Block& b) { return b.live; }));
    }
    uint32_t allocations() const { return allocations_; }
    uint32_t releases() const { return releases_; }       // of blocks, null not counted
    uint32_t badReleases() const { return badReleases_; } // not handed out, or released twice
    uint32_t wrongContexts() const { return wrongContexts_; }
    uint32_t refused() const { return refused_; }

private:
    struct Block {
        std::size_t offset;
        std::size_t bytes;
        bool live;
    };

    // The test has one arena: a wrong context is counted, not followed.
    static HostArena& Instance();
    static void* QLTEXT_CALL AllocateIn(void* context, uint32_t bytes) {
        return Instance().allocate(context, bytes);
    }
    static void QLTEXT_CALL ReleaseIn(void* context, void* block) {
        Instance().release(context, block);
    }

    void* allocate(void* context, uint32_t bytes) {
        if (context != this) ++wrongContexts_;
        if (refusing_) {
            ++refused_;
            return nullptr;
        }
        const std::size_t rounded = (std::size_t{bytes} + kAlignment - 1) / kAlignment * kAlignment;
        if (rounded == 0 || rounded > kBytes - used_ || blockCount_ == kMostBlocks) {
            ADD_FAILURE() << "the test's arena ran out";
            return nullptr;
        }
        ++allocations_;
        blocks_[blockCount_++] = Block{used_, bytes, true};
        unsigned char* block = storage_ + used_;
        used_ += rounded;
        std::memset(block, 0xCD, bytes);
        return block;
    }

    void release(void* context, void* address) {
        if (context != this) ++wrongContexts_;
        if (address == nullptr) return;
        Block* block = find(address);
        if (block == nullptr || !block->live) {
            ++badReleases_;
            return;
        }
        ++releases_;
        block->live = false;
        std::memset(storage_ + block->offset, 0xDD, block->bytes);
    }

    const Block* find(const void* address) const {
        for (std::size_t i = 0; i < blockCount_; ++i) {
            if (storage_ + blocks_[i].offset == address) return &blocks_[i];
        }
        return nullptr;
    }
    Block* find(const void* address) {
        return const_cast<Block*>(static_cast<const HostArena*>(this)->find(address));
    }

    alignas(kAlignment) unsigned char storage_[kBytes];
    Block blocks_[kMostBlocks];
    std::size_t used_ = 0;
    std::size_t blockCount_ = 0;
    bool refusing_ = false;
    uint32_t allocations_ = 0;
    uint32_t releases_ = 0;
    uint32_t badReleases_ = 0;
    uint32_t wrongContexts_ = 0;
    uint32_t refused_ = 0;
    const QLTextAllocator allocator_;
};

HostArena arena;

HostArena& HostArena::Instance() { return arena; }

// One call of the module, with the arena granting or refusing; what the
// arena and the module's own heap saw during it.
struct Session {
    QLCommunicationCPU* cpu;
    bool refuse;
    uint32_t allocations = 0;
    uint32_t releases = 0;
    int64_t moduleLive = 0;

    template <typename Call>
    uint32_t module(Call call) {
        const uint32_t allocationsBefore = arena.allocations();
        const uint32_t releasesBefore = arena.releases();
        uint32_t result = 0;
        {
            qlalloc::CountingScope scope;
            arena.refuse(refuse);
            result = call();
            arena.refuse(false);
            moduleLive = qlalloc::LiveAllocations();
        }
        allocations = arena.allocations() - allocationsBefore;
        releases = arena.releases() - releasesBefore;
        return result;
    }
};

// An operation that writes `out`, a text of the arena (or of the host's
// heap for the reference answer). Outputs other than the text that it
// writes only on success are checked inside.
struct Operation {
    const char* name;
    uint32_t (*run)(Session& session, QLText& out);
};

uint32_t EdevcodeToTextOperation(Session& session, QLText& out) {
    EdevCode edev{};
    edev.DeviceCode = 0x20;
    qltext::ConvertCall request(kConvertEdevcodeToText, &out, &edev);
    return session.module([&] { return DeviceConvert(session.cpu, request.get()); });
}

template <uint32_t (*Check)(QLCommunicationCPU*, CheckConvertRequest*)>
uint32_t CheckOperation(Session& session, QLText& out) {
    // Both texts of the request are the host's: the output is `out`, moved
    // in for the call and back after it.
    qltext::CheckRequest request(L"3\tU3\\G10", -1, 0, out.Allocator);
    const QLText deviceText = request->DeviceText;
    std::swap(request->NormalizedName, out);
    request->Radix = 0x5A5A5A5Au;
    const uint32_t result = session.module([&] { return Check(session.cpu, request.get()); });
    std::swap(request->NormalizedName, out);
    EXPECT_EQ(request->DeviceText.Data, deviceText.Data);
    EXPECT_EQ(request.deviceText(), L"3\tU3\\G10");
    if (result != QL_OK) {
        EXPECT_EQ(request->Radix, 0x5A5A5A5Au) << "Radix written by a failed check";
    }
    return result;
}

uint32_t DeviceTextSplitOperation(Session& session, QLText& out) {
    // A virtual operation of the object, reached through its table.
    auto* cpu = static_cast<QLCommunicationCPUKTR*>(session.cpu);
    int32_t number = 12345;
    const uint32_t result =
        session.module([&] { return cpu->DeviceTextSplit(L"3\tD100", &number, &out); });
    EXPECT_EQ(number, result == QL_OK ? 3 : 12345);
    return result;
}

const Operation kOperations[] = {
    {"EdevcodeToText", EdevcodeToTextOperation},
    {"DeviceCheckConvert", CheckOperation<DeviceCheckConvert>},
    {"DeviceCheckConvertEX", CheckOperation<DeviceCheckConvertEX>},
    {"DeviceCheckConvertNoRangeCheck", CheckOperation<DeviceCheckConvertNoRangeCheck>},
    {"DeviceCheckConvertNoRangeCheckEX", CheckOperation<DeviceCheckConvertNoRangeCheckEX>},
    {"DeviceTextSplit", DeviceTextSplitOperation},
};

// What the host's text holds before the call.
struct Start {
    const char* name;
    const wchar_t* chars; // null: an empty text with no block yet
};

const Start kStarts[] = {
    {"no block", nullptr},
    {"a lone terminator", L""},  // Capacity 0
    {"too small a block", L"x"}, // every answer is longer
    {"room enough", L"room for every answer"},
};

class HostTextArena : public qltest::ModuleTest {
protected:
    void SetUp() override {
        qltest::ModuleTest::SetUp();
        arena.reset();
        qlalloc::WatchForeignMemory(arena.begin(), arena.size());
        cpu = OpenedCpu();
        FakeState& gen = fakes.wktr.State();
        gen.edevAnswer.DeviceCode = 0x20;
        gen.edevAnswer.DeviceNumber = 100;
        gen.textAnswerLength = 4;
        std::memcpy(gen.textAnswer, L"D100", 4 * sizeof(wchar_t));
    }
    void TearDown() override {
        EXPECT_EQ(qlalloc::ForeignReleases(), 0u)
            << "the module released an arena block through its own heap";
        EXPECT_EQ(arena.badReleases(), 0u)
            << "the arena was given back a block it did not hand out";
        EXPECT_EQ(arena.wrongContexts(), 0u) << "the allocator's context was not passed on";
        qlalloc::StopWatchingForeignMemory();
        qltest::ModuleTest::TearDown();
    }

    // The operation's answer with a text of the host's heap.
    std::wstring Reference(const Operation& operation) {
        qltext::Text text;
        Session session{cpu, false};
        EXPECT_EQ(operation.run(session, *text.get()), QL_OK) << operation.name;
        return text.str();
    }

    QLCommunicationCPU* cpu = nullptr;
};

TEST_F(HostTextArena, ProducedTextsHoldOnlyArenaBlocks) {
    for (const Operation& operation : kOperations) {
        const std::wstring expected = Reference(operation);
        ASSERT_FALSE(expected.empty()) << operation.name;
        for (const Start& start : kStarts) {
            SCOPED_TRACE(::testing::Message() << operation.name << ", " << start.name);
            const uint32_t liveBefore = arena.live();
            {
                qltext::Text text(arena.allocator());
                if (start.chars != nullptr) text.assign(start.chars);
                const QLText before = *text.get();
                const bool fits = before.Data != nullptr && before.Capacity >= expected.size();

                Session session{cpu, false};
                ASSERT_EQ(operation.run(session, *text.get()), QL_OK);
                const QLText& after = *text.get();
                EXPECT_EQ(text, expected);
                // The block is the arena's, live, and holds the characters,
                // the terminator and the capacity the text claims.
                ASSERT_TRUE(arena.contains(after.Data))
                    << "a block of another heap in the host's text";
                const std::size_t bytes = arena.liveBlockBytes(after.Data);
                EXPECT_GE(bytes, (std::size_t{after.Capacity} + 1) * sizeof(wchar_t));
                EXPECT_GE(after.Capacity, after.Length);
                EXPECT_EQ(after.Data[after.Length], L'\0');
                EXPECT_EQ(after.Allocator, arena.allocator());
                // A block that has room is written in place; one that has
                // not is replaced by one new block and released once.
                EXPECT_EQ(after.Data == before.Data, fits);
                EXPECT_EQ(session.allocations, fits ? 0u : 1u);
                EXPECT_EQ(session.releases, !fits && before.Data != nullptr ? 1u : 0u);
                if (!fits && before.Data != nullptr) {
                    EXPECT_EQ(arena.liveBlockBytes(before.Data), 0u) << "the old block was kept";
                }
                EXPECT_EQ(arena.live(), liveBefore + 1) << "an arena block was left behind";
                EXPECT_EQ(session.moduleLive, 0) << "a block of the module's heap was kept";
                EXPECT_EQ(qlalloc::ForeignReleases(), 0u);
            }
            EXPECT_EQ(arena.live(), liveBefore);
        }
    }
    EXPECT_EQ(arena.live(), 0u);
}

// A host allocator that fails: the text stays exactly as it was and the
// operation answers ERR_DEVICE_NAME; a text with room needs no block and
// succeeds.
TEST_F(HostTextArena, ARefusedBlockLeavesTheTextAsItWas) {
    for (const Operation& operation : kOperations) {
        const std::wstring expected = Reference(operation);
        for (const Start& start : kStarts) {
            SCOPED_TRACE(::testing::Message() << operation.name << ", " << start.name);
            qltext::Text text(arena.allocator());
            if (start.chars != nullptr) text.assign(start.chars);
            const QLText before = *text.get();
            const bool fits = before.Data != nullptr && before.Capacity >= expected.size();

            Session session{cpu, true};
            const uint32_t result = operation.run(session, *text.get());
            const QLText& after = *text.get();
            if (fits) {
                EXPECT_EQ(result, QL_OK);
                EXPECT_EQ(text, expected);
                EXPECT_EQ(after.Data, before.Data);
            } else {
                EXPECT_EQ(result, ERR_DEVICE_NAME);
                EXPECT_EQ(after.Data, before.Data);
                EXPECT_EQ(after.Length, before.Length);
                EXPECT_EQ(after.Capacity, before.Capacity);
                EXPECT_EQ(text, start.chars != nullptr ? start.chars : L"");
                EXPECT_GE(arena.refused(), 1u);
            }
            EXPECT_EQ(session.releases, 0u);
            EXPECT_EQ(session.moduleLive, 0);
        }
    }
    EXPECT_EQ(arena.live(), 0u);
}

// Texts that the module only reads (a conversion's text, a check's device
// text, the size check's text, RadixConvert's text by value) get no call of
// their allocator at all, and keep every field.
TEST_F(HostTextArena, InputTextsAreOnlyRead) {
    const qltext::Text text(L"3\tD100", arena.allocator());
    const qltext::Text number(L"A12", arena.allocator());
    qltext::CheckRequest check(L"3\tU3\\G10", -1, 0, qltext::HeapAllocator());
    // The check's device text of the arena, its name of the host's heap.
    qltext::Text deviceText(L"3\tU3\\G10", arena.allocator());
    std::swap(check->DeviceText, *deviceText.get());
    const QLText textBefore = *text.get();
    const QLText numberBefore = *number.get();
    const QLText deviceTextBefore = check->DeviceText;

    Session session{cpu, false};
    EdevCode edev{};
    int32_t points = 1;
    uint32_t unit = 0, address = 0;
    for (uint32_t type : {0u, 1u, 10u, 11u}) {
        // The answer is the one for a text of the host's heap.
        qltext::Text heapText(L"3\tD100");
        qltext::ConvertCall heapRequest(type, heapText.get(), &edev, &points, &unit, &address);
        points = 1;
        const uint32_t expected = DeviceConvert(cpu, heapRequest.get());
        qltext::ConvertCall request(type, const_cast<QLText*>(text.get()), &edev, &points, &unit,
                                    &address);
        points = 1;
        EXPECT_EQ(session.module([&] { return DeviceConvert(cpu, request.get()); }), expected)
            << type;
        EXPECT_EQ(session.allocations + session.releases, 0u) << type;
    }
    EXPECT_EQ(session.module([&] { return DeviceCheckConvert(cpu, check.get()); }), QL_OK);
    EXPECT_EQ(session.allocations + session.releases, 0u);
    DevCode dev{};
    EXPECT_EQ(session.module([&] { return DeviceSizeCheckConvert(cpu, text.get(), &dev); }), QL_OK);
    EXPECT_EQ(session.allocations + session.releases, 0u);
    int32_t value = 0;
    EXPECT_EQ(session.module([&] { return RadixConvert(cpu, number.raw(), 16, &value); }), QL_OK);
    EXPECT_EQ(value, 2578);
    EXPECT_EQ(session.allocations + session.releases, 0u);

    const auto same = [](const QLText& a, const QLText& b) {
        return a.Data == b.Data && a.Length == b.Length && a.Capacity == b.Capacity &&
               a.Allocator == b.Allocator;
    };
    EXPECT_TRUE(same(*text.get(), textBefore));
    EXPECT_TRUE(same(*number.get(), numberBefore));
    EXPECT_TRUE(same(check->DeviceText, deviceTextBefore));
    EXPECT_EQ(text, L"3\tD100");
    EXPECT_EQ(number, L"A12");
    EXPECT_EQ(qlalloc::ForeignReleases(), 0u);
    std::swap(check->DeviceText, *deviceText.get());
}

} // namespace
