// The module's text helpers on texts whose allocator a test watches: a
// text with room keeps its block, no length past the longest text asks for
// a block, and a working text that grows twice in one call gives its first
// long block back.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "convert/LongTextBlock.h"
#include "convert/TextObject.h"

namespace {

// An allocator that counts its blocks.
struct CountedBlocks {
    int allocated = 0;
    int released = 0;
};

void* QLTEXT_CALL CountedAllocate(void* context, uint32_t bytes) {
    ++static_cast<CountedBlocks*>(context)->allocated;
    return ::operator new(bytes, std::nothrow);
}

void QLTEXT_CALL CountedRelease(void* context, void* block) {
    if (block != nullptr) ++static_cast<CountedBlocks*>(context)->released;
    ::operator delete(block);
}

class JoinedAssignment : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(QLTextAssign(&text, L"0123456789", 10)); }
    void TearDown() override { allocator.Release(&blocks, text.Data); }

    CountedBlocks blocks;
    QLTextAllocator allocator{&CountedAllocate, &CountedRelease, &blocks};
    QLText text{nullptr, 0, 0, &allocator};
};

// Pieces that fit the block, up to filling it, are written into it: no
// allocation, and the block the caller holds stays valid.
TEST_F(JoinedAssignment, KeepsTheBlockWhenThePiecesFit) {
    wchar_t* const block = text.Data;
    const std::wstring_view shorter[] = {L"ZR", L"123", L".5"};
    const std::wstring_view filling[] = {L"01234", L"5678", L"9"};
    for (const std::wstring_view* pieces : {shorter, filling}) {
        const std::wstring joined =
            std::wstring(pieces[0]) + std::wstring(pieces[1]) + std::wstring(pieces[2]);
        SCOPED_TRACE(::testing::PrintToString(joined));
        ASSERT_TRUE(ql::text::AssignJoined(text, pieces, 3));
        EXPECT_EQ(text.Data, block);
        EXPECT_EQ(ql::text::View(text), joined);
        EXPECT_EQ(text.Data[text.Length], L'\0');
        EXPECT_EQ(text.Capacity, 10u);
        EXPECT_EQ(blocks.allocated, 1);
        EXPECT_EQ(blocks.released, 0);
    }
}

// An empty result in a text with a block keeps the block, emptied.
TEST_F(JoinedAssignment, EmptiesATextWithABlockInPlace) {
    wchar_t* const block = text.Data;
    const std::wstring_view pieces[] = {L"", L""};
    ASSERT_TRUE(ql::text::AssignJoined(text, pieces, 2));
    EXPECT_EQ(text.Data, block);
    EXPECT_EQ(text.Length, 0u);
    EXPECT_EQ(text.Data[0], L'\0');
    EXPECT_EQ(blocks.allocated, 1);
}

// Pieces longer than the block move to a new one, the old one released.
TEST_F(JoinedAssignment, GrowsIntoANewBlockAndReleasesTheOld) {
    const std::wstring_view pieces[] = {L"0123456789", L"abc"};
    ASSERT_TRUE(ql::text::AssignJoined(text, pieces, 2));
    EXPECT_EQ(ql::text::View(text), L"0123456789abc");
    EXPECT_EQ(text.Capacity, 13u);
    EXPECT_EQ(blocks.allocated, 2);
    EXPECT_EQ(blocks.released, 1);
}

// An allocator that refuses every block and notes the byte counts asked
// for.
void* QLTEXT_CALL RefusingAllocate(void* context, uint32_t bytes) {
    static_cast<std::vector<uint32_t>*>(context)->push_back(bytes);
    return nullptr;
}

void QLTEXT_CALL RefusingRelease(void*, void*) {}

// Joined lengths at the most a text holds and beyond, where the 32-bit byte
// count of (length + 1) wide characters wraps (2^30 characters on Linux
// would ask for 4 bytes). The pieces are views of one buffer, so that no
// block of their total is ever needed: the allocator refuses the block the
// limit allows, and the lengths past it must not reach the allocator.
TEST(AssignmentLimit, NoByteCountPastTheLongestTextReachesTheAllocator) {
    constexpr std::size_t kLongest = ql::text::kLongestText;
    constexpr std::size_t kPiece = std::size_t{1} << 20;
    const std::wstring chunk(kPiece, L'1');
    const struct {
        std::size_t length;
        bool allocates;
    } cases[] = {
        {kLongest - 1, true}, {kLongest, true}, {kLongest + 1, false}, {kLongest + 2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        std::vector<std::wstring_view> pieces(c.length / kPiece, std::wstring_view(chunk));
        pieces.emplace_back(chunk.data(), c.length % kPiece);
        std::vector<uint32_t> asked;
        const QLTextAllocator refusing{&RefusingAllocate, &RefusingRelease, &asked};
        const std::vector<uint32_t> expected =
            c.allocates
                ? std::vector<uint32_t>{static_cast<uint32_t>((c.length + 1) * sizeof(wchar_t))}
                : std::vector<uint32_t>{};

        QLText joined{nullptr, 0, 0, &refusing};
        EXPECT_FALSE(ql::text::AssignJoined(joined, pieces.data(), pieces.size()));
        EXPECT_EQ(asked, expected) << "AssignJoined";
        EXPECT_EQ(joined.Data, nullptr);
        EXPECT_EQ(joined.Length, 0u);

        // The host's helper: the characters are never read, the block
        // being refused or never asked for.
        asked.clear();
        QLText assigned{nullptr, 0, 0, &refusing};
        EXPECT_FALSE(QLTextAssign(&assigned, chunk.data(), c.length));
        EXPECT_EQ(asked, expected) << "QLTextAssign";
        EXPECT_EQ(assigned.Data, nullptr);
    }
}

#if defined(__SANITIZE_ADDRESS__)
#define QLTEST_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QLTEST_ADDRESS_SANITIZER 1
#endif
#endif

// The leading text's block holds two texts of its size: a size whose double
// does not fit in size_t is no block at all, never a wrapped small one.
TEST(LongTextBlockLimit, ASizeWhoseDoubleWrapsGivesNoBlock) {
#if defined(QLTEST_ADDRESS_SANITIZER)
    GTEST_SKIP() << "the sanitizer's allocator aborts on a request this large instead of "
                    "answering null";
#endif
    constexpr std::size_t kHalf = std::numeric_limits<std::size_t>::max() / 2;
    for (const std::size_t bytes : {kHalf + 1, kHalf + 2}) {
        SCOPED_TRACE(bytes);
        ql::text::LongTextBlock blocks;
        void* const block = blocks.allocate(ql::text::LongTextBlock::Role::kLeading, bytes);
        EXPECT_EQ(block, nullptr);
        blocks.release(block);
    }
}

// A working text that outgrows its buffer and then its first heap block
// releases that block (a leak under the sanitizers otherwise), never the
// buffer inside it; releaseLongText brings it back to the buffer, empty.
TEST(WorkingTextGrowth, ReleasesEachOutgrownHeapBlockButNotItsBuffer) {
    ql::text::LongTextBlock blocks;
    ql::text::WorkingText<4> working(blocks, ql::text::LongTextBlock::Role::kLeading);
    QLText& text = *working.get();
    wchar_t* const buffer = text.Data;
    ASSERT_TRUE(ql::text::Assign(text, L"abcdefgh"));
    wchar_t* const firstBlock = text.Data;
    EXPECT_NE(firstBlock, buffer);
    ASSERT_TRUE(ql::text::Assign(text, L"abcdefghijklmnop"));
    EXPECT_NE(text.Data, firstBlock);
    EXPECT_EQ(ql::text::View(text), L"abcdefghijklmnop");
    working.releaseLongText();
    EXPECT_EQ(text.Data, buffer);
    EXPECT_EQ(text.Length, 0u);
    EXPECT_EQ(text.Capacity, 4u);
}

// The two working texts of a check conversion share one block: the
// leading text's front half, the following text's back half. The module
// gives up the back half first; a derived CPU type's split may give up the
// front first, lengthen the following text past the half, or grow it
// twice. Each such text is a block of its own, the shared block stays until
// both halves are given up, and releasing no block changes nothing. (The
// sanitizer builds see a half used after its block went, or a block left.)
TEST(LongTextBlockSharing, TheSharedBlockGoesWithTheSecondHalf) {
    using Role = ql::text::LongTextBlock::Role;
    ql::text::LongTextBlock blocks;
    auto* const front = static_cast<unsigned char*>(blocks.allocate(Role::kLeading, 64));
    ASSERT_NE(front, nullptr);
    auto* const back = static_cast<unsigned char*>(blocks.allocate(Role::kFollowing, 64));
    EXPECT_EQ(back, front + 64);
    const auto inShared = [&](const void* p) {
        return std::less_equal<const void*>()(front, p) && std::less<const void*>()(p, front + 128);
    };
    void* const second = blocks.allocate(Role::kFollowing, 8);
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(inShared(second));
    blocks.release(second);
    blocks.release(nullptr);
    blocks.release(front);
    std::memset(back, 0x5A, 64);
    blocks.release(back);

    auto* const shorter = static_cast<unsigned char*>(blocks.allocate(Role::kLeading, 16));
    ASSERT_NE(shorter, nullptr);
    void* const longer = blocks.allocate(Role::kFollowing, 32);
    ASSERT_NE(longer, nullptr);
    EXPECT_FALSE(std::less_equal<const void*>()(shorter, longer) &&
                 std::less<const void*>()(longer, shorter + 32));
    std::memset(longer, 0x5A, 32);
    blocks.release(longer);
    blocks.release(shorter);
}

} // namespace
