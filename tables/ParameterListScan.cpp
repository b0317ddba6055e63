// ParameterListScan: finds the entries of a parameter word list whose codes
// matter for device checks.
#include <algorithm>
#include <new>

#include "cpu/QLCommunicationCPUKTR.h"
#include "tables/ParameterListEntry.h"

namespace {

using namespace ql::tables;

// Parameter codes of the entries the device check table is built from:
// 0x0307, 0x3300, 0x3401, 0x3402, 0x3403, 0x3405, 0x340B and 0x3900. The
// test runs for every entry of a list: the five codes 0x340x are one bit
// test.
constexpr uint16_t kListedGroup = 0x340; // 0x3400 to 0x340F
constexpr uint16_t kListedInGroup =
    (1u << 0x1) | (1u << 0x2) | (1u << 0x3) | (1u << 0x5) | (1u << 0xB);
bool IsListedCode(uint16_t code) {
    if ((code >> 4) == kListedGroup) {
        return ((kListedInGroup >> (code & 0xFu)) & 1u) != 0;
    }
    return code == 0x0307 || code == 0x3300 || code == 0x3900;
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
    const uint16_t* entry = words;
    uint32_t wordsLeft = wordCount;
    while (wordsLeft >= kEntryLengthWords) {
        // 2. The entry's length; the end mark, 0 and a length beyond the
        // words left end the list (length - 1 wraps for 0).
        const uint32_t length = ReadEntryLength(entry);
        if (length == kListEndMark || length - 1 >= wordsLeft) {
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
        // 4. The next entry; length <= wordsLeft, so nothing wraps.
        entry += length;
        wordsLeft -= length;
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
