// The device check table and the parameter block: both live in the data of
// the device point table and hand their picked entries to the code
// generator.
#include <cstring>

#include "cpu/QLCommunicationCPUKTR.h"
#include "tables/ParameterListEntry.h"

namespace {

using namespace ql::tables;

// A parameter list: a 32-bit word count, then the words.
constexpr uint32_t kListCountBytes = 4;
// The end mark behind the entries of the device check table: two words
// 0xFFFF, read as an entry length the end mark of a word list.
constexpr uint32_t kEndMarkBytes = 4;

uint32_t ReadListWordCount(const void* parameterList) {
    uint32_t wordCount = 0;
    std::memcpy(&wordCount, parameterList, sizeof wordCount);
    return wordCount;
}

const uint16_t* ListWords(const void* parameterList) {
    return reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(parameterList) +
                                             kListCountBytes);
}

} // namespace

// The table keeps, in list order, the picked entries that fit in the data
// together with the end mark, and stops at the first that does not. The
// code generator is opened with every picked entry all the same.
void QLCommunicationCPUKTR::DeviceCheckTableMake2(const void* parameterList, uint32_t cpuCode) {
    // 1. The list's words; a null list has none.
    uint32_t wordCount = 0;
    const uint16_t* words = nullptr;
    if (parameterList != nullptr) {
        wordCount = ReadListWordCount(parameterList);
        words = ListWords(parameterList);
    }

    // 2. An empty table.
    devicePointTableSize_ = 0;
    std::memset(devicePointTable_, 0, sizeof devicePointTable_);

    // 3. The picked entries; after a failure there are none.
    uint32_t count = 0;
    const uint16_t** entries = nullptr;
    ParameterListScan(wordCount, words, &count, &entries);

    // 4. Copy the entries whole, one behind the other. The scan only picks
    // entries that lie within the list, so each can be read whole.
    uint32_t used = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const uint64_t entryBytes = uint64_t{ReadEntryLength(entries[i])} * 2;
        if (used + entryBytes + kEndMarkBytes > kDevicePointTableDataSize) {
            break;
        }
        std::memcpy(devicePointTable_ + used, entries[i], static_cast<size_t>(entryBytes));
        used += static_cast<uint32_t>(entryBytes);
    }

    // 5. The end mark and the size.
    const uint32_t endMark = kListEndMark;
    std::memcpy(devicePointTable_ + used, &endMark, kEndMarkBytes);
    devicePointTableSize_ = used + kEndMarkBytes;

    // 6. Open the code generator with the addresses in the host's list; its
    // answer does not change the table.
    codeGenerator_->Open(cpuCode, entries, count);

    // 7. The array is ours to release.
    delete[] entries;
}

// A block with a negative length or one larger than the data is refused:
// the table stays as it was and nothing is called.
void QLCommunicationCPUKTR::ParameterBlockSet(const void* block, int32_t byteLength, uint32_t,
                                              uint32_t) {
    if (byteLength < 0 || static_cast<uint32_t>(byteLength) > kDevicePointTableDataSize) {
        return;
    }

    // 1. The block as it is; the bytes behind it keep their content.
    devicePointTableSize_ = static_cast<uint32_t>(byteLength);
    if (byteLength > 0) {
        std::memcpy(devicePointTable_, block, static_cast<size_t>(byteLength));
    }

    // 2. Its entries, found in the caller's block, not in the copy.
    uint32_t count = 0;
    const uint16_t** entries = nullptr;
    ParameterListScan(static_cast<uint32_t>(byteLength / 2), static_cast<const uint16_t*>(block),
                      &count, &entries);

    // 3. Hand them to the code generator; its answer is not examined.
    codeGenerator_->SetParameterBlock(entries, count);

    // 4. The array is ours to release.
    delete[] entries;
}
