// The table operations, the monitor sequence, the NOP code and the
// handshake with arguments of every range, held against a model of the
// work device table and of the answer block.
#include <cstring>
#include <memory>

#include "ConvertFuzz.h"

namespace {

using namespace qlfuzz;

// Of the 256 choices, 96 take a fixed edge value, 128 a value from 0 to limit + 1, and 32 an
// unrestricted one. The + 2 keeps the first refused value in reach: a limit of 128 gives 0 to 129.
uint32_t Index(Input& input, uint32_t limit) {
    const uint8_t choice = input.Byte();
    static const uint32_t edges[] = {0,    1,           2,           127,         128,        129,
                                     255,  256,         257,         258,         1027,       1028,
                                     1029, 0x3FFFFFFFu, 0x40000000u, 0x7FFFFFFFu, 0xFFFFFFFFu};
    if (choice < 0x60) return edges[choice % (sizeof edges / sizeof edges[0])];
    if (choice < 0xE0) return input.Word() % (limit + 2);
    return input.Dword();
}

// Starts as a new object must look: a work table of zeros, and a nopCode of 0, which stands for no
// answer seen yet.
struct Model {
    uint8_t work[kWorkDeviceTableSize] = {};
    uint32_t nopCode = 0;
};

uint32_t WorkWord(const Model& model, uint32_t word) {
    uint32_t value;
    std::memcpy(&value, model.work + 4 * word, 4);
    return value;
}

// The model takes the bytes only when the call must be accepted. A count below 1028 replaces just
// the front of the table, so the bytes after it must survive from earlier calls.
void WorkTableMake(QLCommunicationCPU* cpu, Input& input, Model& model) {
    const uint32_t count = Index(input, kWorkDeviceTableSize);
    const bool fits = count <= kWorkDeviceTableSize;
    // A refused count gets a one-byte source: reading it whole would be caught.
    const size_t held = fits ? count : 1;
    std::unique_ptr<uint8_t[]> source(new uint8_t[held == 0 ? 1 : held]);
    const std::vector<uint8_t> bytes = input.Bytes(held);
    std::memset(source.get(), 0x5A, held);
    // The input may hold fewer bytes than asked for; the rest of the source keeps the 0x5A fill.
    if (!bytes.empty()) std::memcpy(source.get(), bytes.data(), bytes.size());
    const bool nullSource = (input.Byte() & 0x0F) == 0;
    WorkDeviceTableMake(cpu, nullSource ? nullptr : source.get(), count);
    if (fits && !nullSource) std::memcpy(model.work, source.get(), count);
}

void WorkTableRead(QLCommunicationCPU* cpu, Input& input, const Model& model) {
    const uint32_t first = Index(input, kWorkDeviceTableWords);
    const uint32_t count = Index(input, kWorkDeviceTableWords);
    // Added in 64 bits, because 0xFFFFFFFF + 1 would wrap to 0 in 32 bits and pass as fitting.
    const bool fits = uint64_t{first} + count <= kWorkDeviceTableWords;
    const bool nullDestination = (input.Byte() & 0x0F) == 0;
    // An accepted read gets a buffer of just its own size, a refused one room for the whole table,
    // so that stray writes show in the fill.
    const size_t held = fits ? size_t{count} * 4 : kWorkDeviceTableSize;
    std::unique_ptr<uint8_t[]> destination(new uint8_t[held == 0 ? 1 : held]);
    std::memset(destination.get(), kUntouched, held == 0 ? 1 : held);

    const uint32_t result =
        WorkDeviceTableRead(cpu, first, count, nullDestination ? nullptr : destination.get());
    Record(result);

    // A null destination must be refused even when the range fits, a count of 0 included.
    if (!fits || nullDestination) {
        FUZZ_CHECK(result == ERR_TABLE_BOUNDS);
        for (size_t i = 0; i < (held == 0 ? 1 : held); ++i)
            FUZZ_CHECK(destination[i] == kUntouched);
        return;
    }
    FUZZ_CHECK(result == QL_OK);
    // First word 257 with count 0 fits and points just past the model's table, so nothing is
    // compared when held is 0.
    FUZZ_CHECK(held == 0 || std::memcmp(destination.get(), model.work + 4 * first, held) == 0);
}

// Entries count from 1, and entry n uses words 2n - 1 and 2n: entry 1 has words 1 and 2, entry 128
// has 255 and 256, the last of the table. Word 0 belongs to no entry.
void WorkConvert(QLCommunicationCPU* cpu, Input& input, const Model& model) {
    const uint32_t entry = Index(input, kWorkDeviceEntries);
    const uint32_t offset = input.Dword();
    EdevCode edev;
    std::memset(&edev, kUntouched, sizeof edev);
    uint32_t size = 0xA5A5A5A5u;
    WorkDeviceConvert(cpu, entry, offset, &edev, &size);
    Record(&edev, sizeof edev);
    Record(size);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&edev);
    // The bytes after the short form must keep their fill whether or not the entry is accepted.
    for (size_t i = kEdevCodeShortFormSize; i < sizeof edev; ++i)
        FUZZ_CHECK(bytes[i] == kUntouched);
    if (entry == 0 || entry > kWorkDeviceEntries) {
        for (size_t i = 0; i < sizeof edev; ++i) FUZZ_CHECK(bytes[i] == kUntouched);
        FUZZ_CHECK(size == 0xA5A5A5A5u);
        return;
    }
    FUZZ_CHECK(edev.DeviceCode == 0x3F && edev.ExtensionCode == 0 && edev.ExtensionNumber == 0);
    // The sum wraps at 32 bits, so an offset of 0xFFFFFFFF must give the table's number less 1.
    FUZZ_CHECK(edev.DeviceNumber == WorkWord(model, 2 * entry - 1) + offset);
    FUZZ_CHECK(size == WorkWord(model, 2 * entry));
}

// Expects 4 bytes of 0xFF from an opened object and 232 zeros from an unopened one.
// DeviceCheckTableMake must leave the size as it was, whatever its arguments.
void PointTable(QLCommunicationCPU* cpu, Input& input, bool opened) {
    const uint32_t size = DevicePointTableSizeGet(cpu);
    FUZZ_CHECK(size == (opened ? 4u : kDevicePointTableInitialSize));
    std::unique_ptr<uint8_t[]> exact(new uint8_t[size]);
    DevicePointTableGet(cpu, exact.get());
    for (uint32_t i = 0; i < size; ++i) FUZZ_CHECK(exact[i] == (opened ? 0xFF : 0));
    if ((input.Byte() & 3) == 0) DevicePointTableGet(cpu, nullptr);
    DeviceCheckTableMake(cpu, input.Dword(), input.Dword(), input.Dword(), input.Dword());
    FUZZ_CHECK(DevicePointTableSizeGet(cpu) == size);
}

// A failure must leave all four values alone; after a success they are only recorded, not judged.
void Sequence(QLCommunicationCPU* cpu, Input& input, bool opened) {
    uint32_t values[4] = {input.Dword(), input.Dword(), input.Dword(), input.Dword()};
    uint32_t before[4];
    std::memcpy(before, values, sizeof values);
    const uint32_t result =
        DeviceSequenceConvert(cpu, input.Dword(), &values[0], &values[1], &values[2], &values[3],
                              input.Dword(), input.Dword());
    Record(result);
    Record(values, sizeof values);
    if (result != QL_OK) FUZZ_CHECK(std::memcmp(values, before, sizeof values) == 0);
    if (!opened) FUZZ_CHECK(result == ERR_GENERATOR_NOT_OPEN);
}

// Asked only where a cache that an earlier input filled gives the answer of
// a new object; the NOP code target asks the others.
void NopCode(Session& session, Model& model) {
    if (!session.NopCodeFixed()) return;
    const bool opened = session.Opened();
    const uint32_t code = GetNopCodeData(session.Cpu());
    Record(code);
    // 0xE040 is the pair 0x40, 0xE0 of the SetCpuData pattern read as a little-endian number.
    if (!opened && model.nopCode == 0) FUZZ_CHECK(code == 0xE040);
    // Once a nonzero code has been seen, each later call on this object must repeat it.
    if (model.nopCode != 0) FUZZ_CHECK(code == model.nopCode);
    model.nopCode = code;
}

void Handshake(QLCommunicationCPU* cpu, Input& input) {
    const uint8_t choice = input.Byte();
    // Picks a pattern by choice % 3 and shifts its selector by -1, 0 or +1. Choice 4 gives
    // 0x4B545202 itself; choice 7 gives 0x4B545203, which is the next pattern's selector.
    const uint32_t selector = choice < 0xC0
                                  ? kSetCpuDataPatterns[choice % 3].Selector + (choice / 3 % 3) - 1
                                  : input.Dword();
    uint8_t block[kSetCpuDataBlockSize];
    const std::vector<uint8_t> bytes = input.Bytes(sizeof block);
    std::memset(block, kUntouched, sizeof block);
    if (!bytes.empty()) std::memcpy(block, bytes.data(), bytes.size());
    uint8_t expected[kSetCpuDataBlockSize];
    std::memcpy(expected, block, sizeof block);
    // Matches on the final selector, not on the pattern picked above, since a shifted selector can
    // name a neighbouring pattern.
    for (const SetCpuDataPattern& pattern : kSetCpuDataPatterns) {
        if (pattern.Selector == selector)
            std::memcpy(expected + pattern.Offset, pattern.Bytes, pattern.Length);
    }
    FUZZ_CHECK(SetCpuData(cpu, selector, block) == QL_OK);
    FUZZ_CHECK(std::memcmp(block, expected, sizeof block) == 0);
}

} // namespace

// One object and one model live through all the steps, so a read or conversion is checked against
// whatever earlier steps stored. The run takes 1 to 32 steps and ends early when the input is used
// up.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input input(data, size);
    Session session(input);
    QLCommunicationCPU* cpu = session.Cpu();
    Model model;
    const unsigned steps = 1 + input.Byte() % 32;
    for (unsigned step = 0; step < steps && input.Remaining() > 0; ++step) {
        switch (input.Byte() % 7) {
        case 0: WorkTableMake(cpu, input, model); break;
        case 1: WorkTableRead(cpu, input, model); break;
        case 2: WorkConvert(cpu, input, model); break;
        case 3: PointTable(cpu, input, session.Opened()); break;
        case 4: Sequence(cpu, input, session.Opened()); break;
        case 5: NopCode(session, model); break;
        default: Handshake(cpu, input); break;
        }
    }
    return 0;
}
