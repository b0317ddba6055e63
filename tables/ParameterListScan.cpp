// ParameterListScan: finds the entries of a parameter word list whose codes
// matter for device checks.
#include <algorithm>
#include <array>
#include <new>

#include "cpu/QLCommunicationCPUKTR.h"
#include "tables/ParameterListEntry.h"

namespace {

using namespace ql::tables;

// Parameter codes of the entries the device check table is built from.
constexpr std::array<uint16_t, 8> kListedCodes = {
    0x0307, 0x3300, 0x3401, 0x3402, 0x3403, 0x3405, 0x340B, 0x3900,
};

bool IsListedCode(uint16_t code) {
    return std::find(kListedCodes.begin(), kListedCodes.end(), code) != kListedCodes.end();
}

} // namespace

// Never reads beyond wordCount words: an entry whose length field or whose
// body does not lie within them ends the scan unpicked. An entry shorter
// than its length and code (1 or 2 words) is stepped over unpicked. The scan
// ends at the twelfth picked entry: those behind it are dropped unread.
uint32_t QLCommunicationCPUKTR::ParameterListScan(uint32_t wordCount, const uint16_t* words,
                                                  uint32_t* count, const uint16_t*** entries) {
    // 1. Nothing found yet.
    *count = 0;
    *entries = nullptr;
    if (wordCount == 0) {
        return QL_OK;
    }

    const uint16_t* picked[kMaxPickedEntries] = {};
    uint32_t pickedCount = 0;
    uint32_t index = 0;
    while (index < wordCount) {
        // 2. The entry's length; 0 and the end mark end the list.
        const uint32_t wordsLeft = wordCount - index;
        if (wordsLeft < kEntryLengthWords) {
            break;
        }
        const uint16_t* entry = words + index;
        const uint32_t length = ReadEntryLength(entry);
        if (length == kListEndZero || length == kListEndMark || length > wordsLeft) {
            break;
        }
        // 3. A listed code picks the entry. Once the room for picks is
        // full nothing more can be picked: the rest is not read.
        if (length >= kEntryMinimumWords && IsListedCode(ReadEntryCode(entry))) {
            picked[pickedCount++] = entry;
            if (pickedCount == kMaxPickedEntries) {
                break;
            }
        }
        // 4. The next entry; length <= wordsLeft, so the index cannot wrap.
        index += length;
    }

    // 5. Nothing picked: no array.
    if (pickedCount == 0) {
        return QL_OK;
    }
    // 6. The array belongs to the caller, who releases it with delete[].
    const uint16_t** array = new (std::nothrow) const uint16_t*[pickedCount];
    if (array == nullptr) {
        return ERR_OUT_OF_MEMORY;
    }
    // 7. The addresses in list order.
    std::copy(picked, picked + pickedCount, array);
    *entries = array;
    *count = pickedCount;
    return QL_OK;
}
