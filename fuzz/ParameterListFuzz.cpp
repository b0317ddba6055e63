// DeviceCheckTableMake2 and ParameterBlockSet with parameter lists and
// blocks of any shape, each in a heap block of its exact size so that a
// read beyond it is caught.
#include <algorithm>
#include <cstring>
#include <memory>

#include "ConvertFuzz.h"

namespace {

using namespace qlfuzz;

constexpr uint16_t kListedCodes[] = {0x0307, 0x3300, 0x3401, 0x3402,
                                     0x3403, 0x3405, 0x340B, 0x3900};

bool IsListed(uint16_t code) {
    return std::find(std::begin(kListedCodes), std::end(kListedCodes), code) !=
           std::end(kListedCodes);
}

// Parameter words: entries with lengths and codes near the ones that
// matter, or raw words.
std::vector<uint16_t> Words(Input& input) {
    std::vector<uint16_t> words;
    const size_t entries = input.Byte() % 24;
    for (size_t e = 0; e < entries && input.Remaining() > 0; ++e) {
        const uint8_t lengthChoice = input.Byte();
        static const uint32_t lengths[] = {3, 4, 5, 8, 16, 0, 1, 2, 0xFFFFFFFFu, 200};
        const uint32_t length = lengthChoice < 0xF0 ? lengths[lengthChoice % 10] : input.Dword();
        const uint8_t codeChoice = input.Byte();
        const uint16_t code =
            codeChoice < 0xC0
                ? static_cast<uint16_t>(kListedCodes[codeChoice % 8] + (codeChoice / 8 % 3) - 1)
                : input.Word();
        words.push_back(static_cast<uint16_t>(length));
        words.push_back(static_cast<uint16_t>(length >> 16));
        words.push_back(code);
        const size_t data = std::min<uint32_t>(length > 3 ? length - 3 : 0, 64);
        for (size_t i = 0; i < data; ++i) words.push_back(input.Word());
    }
    return words;
}

// The device point table, read into a block of exactly its size.
std::vector<uint8_t> Table(QLCommunicationCPU* cpu) {
    const uint32_t size = DevicePointTableSizeGet(cpu);
    FUZZ_CHECK(size <= kDevicePointTableDataSize);
    std::unique_ptr<uint8_t[]> exact(new uint8_t[size == 0 ? 1 : size]);
    DevicePointTableGet(cpu, exact.get());
    return std::vector<uint8_t>(exact.get(), exact.get() + size);
}

uint32_t Length(const uint8_t* bytes) {
    uint32_t length;
    std::memcpy(&length, bytes, 4); // words 0 and 1, low word first: little-endian
    return length;
}

// A device check table: whole listed entries, at most 12, then the end mark.
void CheckDeviceCheckTable(const std::vector<uint8_t>& table) {
    FUZZ_CHECK(table.size() >= 4 && table.size() % 2 == 0);
    size_t at = 0;
    unsigned entries = 0;
    while (at + 4 < table.size()) {
        FUZZ_CHECK(at + 6 <= table.size());
        const uint32_t length = Length(&table[at]);
        uint16_t code;
        std::memcpy(&code, &table[at + 4], 2);
        FUZZ_CHECK(length >= 3 && IsListed(code));
        FUZZ_CHECK(at + uint64_t{length} * 2 + 4 <= table.size());
        at += size_t{length} * 2;
        ++entries;
    }
    FUZZ_CHECK(entries <= 12);
    FUZZ_CHECK(at + 4 == table.size() && Length(&table[at]) == 0xFFFFFFFFu);
}

void MakeTable(Session& session, Input& input) {
    const uint8_t shape = input.Byte();
    if ((shape & 0x0F) == 0) {
        session.TableMake2(nullptr);
    } else {
        const std::vector<uint16_t> words = Words(input);
        // The count the list claims, never more words than it holds.
        const uint32_t count = (shape & 0x10) != 0 ? static_cast<uint32_t>(words.size())
                                                   : input.Word() % (words.size() + 1);
        const size_t bytes = 4 + words.size() * 2;
        std::unique_ptr<uint8_t[]> list(new uint8_t[bytes]);
        std::memcpy(list.get(), &count, 4);
        if (!words.empty()) std::memcpy(list.get() + 4, words.data(), words.size() * 2);
        session.TableMake2(list.get());
    }
    const std::vector<uint8_t> table = Table(session.Cpu());
    CheckDeviceCheckTable(table);
    Record(table.data(), table.size());
}

void SetBlock(QLCommunicationCPU* cpu, Input& input) {
    const std::vector<uint16_t> words = Words(input);
    const std::vector<uint8_t> before = Table(cpu);
    std::vector<uint8_t> block(words.size() * 2);
    if (!block.empty()) std::memcpy(block.data(), words.data(), block.size());
    const uint8_t lengthChoice = input.Byte();
    int32_t length;
    if (lengthChoice < 0x80) {
        length = static_cast<int32_t>(block.size());
    } else if (lengthChoice < 0xC0) {
        length = static_cast<int32_t>(input.Word() % (block.size() + 1));
    } else {
        length = -static_cast<int32_t>(input.Word()) - 1; // refused: reads nothing
    }
    const size_t held = length > 0 ? static_cast<size_t>(length) : 0;
    std::unique_ptr<uint8_t[]> exact(new uint8_t[held == 0 ? 1 : held]);
    if (held != 0) std::memcpy(exact.get(), block.data(), held);

    QLCallParameterBlockSet(cpu, exact.get(), length, input.Dword(), input.Dword());

    const std::vector<uint8_t> after = Table(cpu);
    Record(after.data(), after.size());
    if (length >= 0 && static_cast<uint32_t>(length) <= kDevicePointTableDataSize) {
        FUZZ_CHECK(after.size() == held);
        FUZZ_CHECK(held == 0 || std::memcmp(after.data(), exact.get(), held) == 0);
    } else {
        FUZZ_CHECK(after == before);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input input(data, size);
    Session session(input);
    const unsigned steps = 1 + input.Byte() % 4;
    for (unsigned step = 0; step < steps && input.Remaining() > 0; ++step) {
        QLCommunicationCPU* cpu = session.Cpu();
        void* address = nullptr;
        FUZZ_CHECK(DevicePointTableAddressGet(cpu, &address) == QL_OK && address != nullptr);
        if ((input.Byte() & 1) == 0) {
            MakeTable(session, input);
        } else {
            SetBlock(cpu, input);
        }
        // The table stays where it is (an unopened object goes on as the
        // opened one at its first DeviceCheckTableMake2).
        void* again = nullptr;
        DevicePointTableAddressGet(cpu, &again);
        FUZZ_CHECK(again == address);
    }
    return 0;
}
