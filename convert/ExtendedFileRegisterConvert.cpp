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
#include "convert/OwnTextSteps.h"
#include "convert/TextObject.h"
#include "convert/TextPrefix.h"
#include "cpu/QLCommunicationCPUKTR.h"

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

// Converts decimal text through the object's RadixConvert, which takes a
// text object of its own: a copy of the module's, unless the object is of
// this class itself, whose RadixConvert (the root class's) only reads the
// characters: it is then given them where they lie. False when memory for
// the copy runs out; otherwise *result is RadixConvert's answer.
bool ConvertDecimal(QLCommunicationCPUKTR& cpu, std::wstring_view digits, int32_t* value,
                    uint32_t& result) {
    if (ql::convert::RunsOwnTextSteps(cpu)) {
        result = cpu.RadixConvert(ql::text::ReadOnlyText(digits), kDecimal, value);
        return true;
    }
    ql::text::LocalText<kShortDigitRun> copy;
    if (!copy.assignJoined({digits})) {
        return false;
    }
    result = cpu.RadixConvert(copy.get(), kDecimal, value);
    return true;
}

// "ZR<total><suffix>" into the text, through the text's own allocator. The
// suffix lies in the text itself: the form is assembled apart first.
bool WriteLinearForm(QLText& text, int64_t total, std::wstring_view suffix) {
    const ql::convert::DecimalText digits(total);
    ql::text::LocalText<kShortLinearForm> linear;
    if (!linear.assignJoined({kLinearPrefix, digits.view(), suffix})) {
        return false;
    }
    return ql::text::Assign(text, linear.view());
}

} // namespace

// The sums of step 11 on are formed in 64 bits: the block number may be as
// large as 2147483647, and a total that a 32-bit sum would wrap is one that
// is not below the point count (step 12), not a negative number. When memory
// for a working copy or for the rewritten text runs out, the result is
// ERR_DEVICE_NAME and the text keeps its value.
uint32_t QLCommunicationCPUKTR::ExtendedFileRegisterConvert(QLText* text, int32_t* points) {
    const std::wstring_view whole = ql::text::View(*text);

    // 1., 3. Only "ER" text with a backslash is block-addressed: without a
    // backslash, or with a part before it that does not begin with "ER",
    // there is nothing to rewrite. That part begins with "ER" exactly when
    // the whole text does and the backslash comes after those two
    // characters, so the search is made only in "ER" text, behind the "ER".
    if (!StartsWith(whole, kBlockPrefix)) {
        return QL_OK;
    }
    const std::size_t separator = whole.find(kBlockSeparator, kBlockPrefixLength);
    if (separator == std::wstring_view::npos) {
        return QL_OK;
    }
    return RewriteBlockAddressed(*text, whole.substr(0, separator), points);
}

// Steps 2 and 4 to 16, apart from the test above: most text is not
// block-addressed and passes the test without the frame that the rewrite
// needs.
uint32_t QLCommunicationCPUKTR::RewriteBlockAddressed(QLText& text, std::wstring_view blockPart,
                                                      int32_t* points) {
    const std::wstring_view whole = ql::text::View(text);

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
    if (!ConvertDecimal(*this, blockPart.substr(kBlockPrefixLength), &block, blockResult)) {
        return ERR_DEVICE_NAME;
    }
    if (blockResult != QL_OK) {
        return ERR_BLOCK_NUMBER;
    }

    // 7. It must name one of the object's blocks.
    if (block >= extendedFileRegisterBlocks_) {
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
    if (!ConvertDecimal(*this, numberPart.substr(1), &number, numberResult)) {
        return ERR_DEVICE_NAME;
    }
    if (numberResult != QL_OK) {
        return numberResult;
    }

    // 11. The linear device number.
    const int64_t total = int64_t{number} + blockBase;
    const int64_t registerPoints = extendedFileRegisterPoints_;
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
    if (!WriteLinearForm(text, total, suffix)) {
        return ERR_DEVICE_NAME;
    }
    return QL_OK;
}
