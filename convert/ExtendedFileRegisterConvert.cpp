// ExtendedFileRegisterConvert: rewrites the block-addressed extended file
// register text "ER<block>\R<number>[suffix]" into the linear form
// "ZR<block * 32768 + number>[suffix]", checking the numbers and the point
// count against the object's extended file register sizes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "convert/DecimalText.h"
#include "convert/InlineInEachCaller.h"
#include "convert/KeptOutOfLine.h"
#include "convert/OwnTextSteps.h"
#include "convert/TextEndAndMark.h"
#include "convert/TextObject.h"
#include "convert/TextPrefix.h"
#include "cpu/QLCommunicationCPUKTR.h"
#include "cpu/RadixText.h"

using ql::convert::StartsWith;

namespace {

constexpr wchar_t kBlockSeparator = L'\\';
constexpr const auto& kBlockPrefix = ql::convert::kBlockAddressedPrefix;
constexpr std::size_t kBlockPrefixLength = std::size(kBlockPrefix) - 1;
constexpr wchar_t kNumberPrefix = L'R';
constexpr std::wstring_view kLinearPrefix = L"ZR";
constexpr int32_t kDecimal = 10;

// Digit runs up to this length are copied for RadixConvert on the stack,
// longer ones on the module's heap; a linear form up to this length is
// assembled on the stack.
constexpr std::size_t kShortDigitRun = 31;
constexpr std::size_t kShortLinearForm = 63;

// Device numbers per block (the block number shifted left by 15), the
// largest number inside a block and the largest end inside a block.
constexpr int64_t kBlockSize = int64_t{1} << 15;
constexpr int64_t kLargestNumberInBlock = 32767;
constexpr int64_t kBlockEnd = 32768;

// Where the suffix of the number part begins: at the first "SZ", else at
// the first "." or "Z"; npos for none.
std::wstring_view::size_type SuffixStart(std::wstring_view numberPart) {
    const std::wstring_view::size_type sz = numberPart.find(L"SZ");
    if (sz != std::wstring_view::npos) {
        return sz;
    }
    return numberPart.find_first_of(L".Z");
}

// Converts decimal text through a derived CPU type's RadixConvert, which
// takes a text object of its own: a copy of the module's. Out of line: the
// copy's frame stays off the path of this class's own objects.
QL_KEPT_OUT_OF_LINE bool ConvertDecimalCopy(QLCommunicationCPUKTR& cpu, std::wstring_view digits,
                                            int32_t* value, uint32_t& result) {
    ql::text::LocalText<kShortDigitRun> copy;
    if (!copy.assignJoined({digits})) {
        return false;
    }
    result = cpu.RadixConvert(copy.get(), kDecimal, value);
    return true;
}

// Converts decimal text through the object's RadixConvert. An object of
// this class itself has the root class's, which only reads the
// characters: its steps are then taken here, on the characters where they
// lie. False when memory for a copy runs out; otherwise *result is
// RadixConvert's answer.
bool ConvertDecimal(QLCommunicationCPUKTR& cpu, std::wstring_view digits, int32_t* value,
                    uint32_t& result) {
    if (ql::convert::RunsOwnTextSteps(cpu)) {
        result = ql::radix::ConvertRadixText(digits, kDecimal, value);
        return true;
    }
    return ConvertDecimalCopy(cpu, digits, value, result);
}

// "ZR<total><suffix>" into the text, through the text's own allocator. The
// suffix may lie in the text itself: the form is assembled apart first.
bool WriteLinearForm(QLText& text, int64_t total, std::wstring_view suffix) {
    const ql::convert::DecimalText digits(total);
    ql::text::LocalText<kShortLinearForm> linear;
    if (!linear.assignJoined({kLinearPrefix, digits.view(), suffix})) {
        return false;
    }
    return ql::text::Assign(text, linear.view());
}

// The position of the block separator in "ER" text, npos for none: a
// short text searched here, a longer one by the C library.
std::size_t BlockSeparatorIn(std::wstring_view whole) {
    if (whole.size() > ql::convert::kInlineScanChars) {
        return whole.find(kBlockSeparator, kBlockPrefixLength);
    }
    for (std::size_t i = kBlockPrefixLength; i < whole.size(); ++i) {
        if (whole[i] == kBlockSeparator) {
            return i;
        }
    }
    return std::wstring_view::npos;
}

// Steps 2 and 4 to 16 on text that begins with "ER" and has a backslash
// behind it (blockPart is the text up to it), for an object of `blocks`
// blocks and `pointCount` points; `convertDecimal` is the object's
// RadixConvert in decimal (ConvertDecimal).
template <typename ConvertDecimalText>
QL_INLINE_IN_EACH_CALLER uint32_t RewriteBlockAddressedText(std::wstring_view whole,
                                                            std::wstring_view blockPart,
                                                            int32_t* points, int32_t blocks,
                                                            int32_t pointCount, QLText& out,
                                                            ConvertDecimalText convertDecimal) {
    // 2. The block part before the backslash (it begins with "ER"), the
    // number part after it.
    std::wstring_view numberPart = whole.substr(blockPart.size() + 1);

    // 4. The number inside the block is written "R<number>".
    if (numberPart.empty() || numberPart.front() != kNumberPrefix) {
        return ERR_DEVICE_NAME;
    }

    // 5., 6. The block number, in decimal.
    int32_t block = 0;
    uint32_t blockResult = QL_OK;
    if (!convertDecimal(blockPart.substr(kBlockPrefixLength), &block, blockResult)) {
        return ERR_DEVICE_NAME;
    }
    if (blockResult != QL_OK) {
        return ERR_BLOCK_NUMBER;
    }

    // 7. It must name one of the object's blocks.
    if (block >= blocks) {
        return ERR_BLOCK_NUMBER;
    }

    // 8. The block's first device number.
    const int64_t blockBase = int64_t{block} * kBlockSize;

    // 9. The suffix, cut off the number part.
    std::wstring_view suffix;
    const std::wstring_view::size_type suffixStart = SuffixStart(numberPart);
    if (suffixStart != std::wstring_view::npos) {
        suffix = numberPart.substr(suffixStart);
        numberPart = numberPart.substr(0, suffixStart);
    }

    // 10. The number inside the block, in decimal.
    int32_t number = 0;
    uint32_t numberResult = QL_OK;
    if (!convertDecimal(numberPart.substr(1), &number, numberResult)) {
        return ERR_DEVICE_NAME;
    }
    if (numberResult != QL_OK) {
        return numberResult;
    }

    // 11. The linear device number.
    const int64_t total = int64_t{number} + blockBase;
    const int64_t registerPoints = pointCount;
    const int64_t requested = *points;

    // 12. It must lie within the extended file register.
    if (total >= registerPoints) {
        return ERR_DEVICE_NUMBER;
    }

    // 13. The points must fit in the extended file register.
    if (requested + total > registerPoints) {
        *points = static_cast<int32_t>(registerPoints - total);
        return ERR_DEVICE_POINTS;
    }

    // 14. The number must lie within its block.
    if (number > kLargestNumberInBlock) {
        return ERR_DEVICE_NUMBER;
    }

    // 15. The points must fit in the block.
    if (requested + number > kBlockEnd) {
        *points = static_cast<int32_t>(kBlockEnd - number);
        return ERR_DEVICE_POINTS;
    }

    // 16. The linear form; 0 <= total < the point count, so it is written
    // without sign.
    if (!WriteLinearForm(out, total, suffix)) {
        return ERR_DEVICE_NAME;
    }
    return QL_OK;
}

// Steps 1 to 16: `whole` may lie in `out`, which is written only when the
// text is rewritten.
template <typename ConvertDecimalText>
QL_INLINE_IN_EACH_CALLER uint32_t RewriteText(std::wstring_view whole, int32_t* points,
                                              int32_t blocks, int32_t pointCount, QLText& out,
                                              bool& rewritten, ConvertDecimalText convertDecimal) {
    rewritten = false;

    // 1., 3. Only "ER" text with a backslash is block-addressed: without a
    // backslash, or with a part before it that does not begin with "ER",
    // there is nothing to rewrite. That part begins with "ER" exactly when
    // the whole text does and the backslash comes after those two
    // characters, so the search is made only in "ER" text, behind the "ER".
    if (!StartsWith(whole, kBlockPrefix)) {
        return QL_OK;
    }
    const std::size_t separator = BlockSeparatorIn(whole);
    if (separator == std::wstring_view::npos) {
        return QL_OK;
    }
    const uint32_t result = RewriteBlockAddressedText(whole, whole.substr(0, separator), points,
                                                      blocks, pointCount, out, convertDecimal);
    rewritten = result == QL_OK;
    return result;
}

} // namespace

// The sums of step 11 on are formed in 64 bits: the block number may be as
// large as 2147483647, and a total that a 32-bit sum would wrap is one that
// is not below the point count (step 12), not a negative number. When memory
// for a working copy or for the rewritten text runs out, the result is
// ERR_DEVICE_NAME and the text keeps its value.
uint32_t QLCommunicationCPUKTR::ExtendedFileRegisterConvert(QLText* text, int32_t* points) {
    bool rewritten = false;
    return RewriteExtendedFileRegister(ql::text::View(*text), points, *text, rewritten);
}

uint32_t QLCommunicationCPUKTR::RewriteExtendedFileRegister(std::wstring_view whole,
                                                            int32_t* points, QLText& out,
                                                            bool& rewritten) {
    return RewriteText(whole, points, extendedFileRegisterBlocks_, extendedFileRegisterPoints_, out,
                       rewritten,
                       [this](std::wstring_view digits, int32_t* value, uint32_t& result) {
                           return ConvertDecimal(*this, digits, value, result);
                       });
}

uint32_t QLCommunicationCPUKTR::RewriteOwnExtendedFileRegister(std::wstring_view whole,
                                                               int32_t* points, QLText& out,
                                                               bool& rewritten) {
    // The root class's RadixConvert, on the characters where they lie.
    return RewriteText(whole, points, extendedFileRegisterBlocks_, extendedFileRegisterPoints_, out,
                       rewritten, [](std::wstring_view digits, int32_t* value, uint32_t& result) {
                           result = ql::radix::ConvertRadixText(digits, kDecimal, value);
                           return true;
                       });
}
