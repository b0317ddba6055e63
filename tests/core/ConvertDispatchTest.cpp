// DeviceConvert and DeviceConvertEX pick the conversion by type and hand it
// elements of the parameter array; a CPU class that records the calls of
// slots 23 to 30 shows which slot got which elements in which order.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "cpu/QLCommunicationCPUKTR.h"
#include "support/TestSupport.h"

namespace {

// Checks how a request's type selects a conversion and which pointers that conversion receives.
// The fixture fills a parameter array with addresses of its own members, and a test passes it in a
// ConvertRequest to DeviceConvert or DeviceConvertEX. The overridden conversions do no converting:
// they log slot and arguments and answer a result derived from the slot. A test then compares both
// the returned value and the log with the expected row, so a wrong slot, a swapped argument or an
// extra call shows up.
struct Call {
    unsigned slot;
    std::vector<const void*> arguments;
    // Compares the pointers themselves, not what they point to, so two distinct but equal objects
    // still count as different arguments.
    bool operator==(const Call& other) const {
        return slot == other.slot && arguments == other.arguments;
    }
};

// Each recorded slot answers a result of its own.
constexpr uint32_t ResultOf(unsigned slot) { return 0x0DD00000u + slot; }

class RecordingCpu : public QLCommunicationCPUKTR {
public:
    uint32_t TextToEdevcode(const QLText* t, EdevCode* e, int32_t* p, uint32_t* u,
                            uint32_t* a) override {
        return Record(23, {t, e, p, u, a});
    }
    uint32_t TextToEdevcodeEX(const QLText* t, EdevCode* e, int32_t* p, uint32_t* u,
                              uint32_t* a) override {
        return Record(24, {t, e, p, u, a});
    }
    uint32_t TextToEdevcodeDetail(const QLText* t, EdevCode* e, int32_t* p, uint32_t* u,
                                  uint32_t* a) override {
        return Record(25, {t, e, p, u, a});
    }
    uint32_t EdevcodeToText(const EdevCode* e, QLText* t) override { return Record(26, {e, t}); }
    // No row below expects slot 27; it is recorded so that a stray call to the split would make
    // the log differ.
    uint32_t DeviceTextSplit(const wchar_t* t, int32_t* n, QLText* d) override {
        return Record(27, {t, n, d});
    }
    uint32_t TextToEdevcodeNoRangeCheck(const QLText* t, EdevCode* e, int32_t* p, uint32_t* u,
                                        uint32_t* a) override {
        return Record(28, {t, e, p, u, a});
    }
    uint32_t TextToEdevcodeNoRangeCheckEX(const QLText* t, EdevCode* e, int32_t* p, uint32_t* u,
                                          uint32_t* a) override {
        return Record(29, {t, e, p, u, a});
    }
    uint32_t TextToEdevcodeDetailNoRangeCheck(const QLText* t, EdevCode* e, int32_t* p, uint32_t* u,
                                              uint32_t* a) override {
        return Record(30, {t, e, p, u, a});
    }

    std::vector<Call> calls;

private:
    // The arguments must be listed in the parameter order of the override, because the comparison
    // is by position. The result, such as 0x0DD0001A for slot 26, is never 0, so it can't be
    // mistaken for the answer to a type without a row.
    uint32_t Record(unsigned slot, std::vector<const void*> arguments) {
        calls.push_back({slot, std::move(arguments)});
        return ResultOf(slot);
    }
};

class ConvertDispatchTest : public ::testing::Test {
protected:
    ConvertDispatchTest() {
        // Element 0 holds a value that is no address at all.
        elements_[0] = reinterpret_cast<void*>(uintptr_t{0xBAD0});
        elements_[1] = text_.get();
        elements_[2] = &edev_;
        elements_[3] = &points_;
        elements_[4] = &unit_;
        elements_[5] = &address_;
    }
    const void* At(unsigned element) const { return elements_[element]; }
    // Keeps the order of the indices: {2, 1} gives the address of edev_ first, then the text.
    std::vector<const void*> Elements(const std::vector<unsigned>& which) const {
        std::vector<const void*> result;
        for (unsigned element : which) {
            result.push_back(At(element));
        }
        return result;
    }

    // Declared before cpu because members are constructed in this order, so the registry is in
    // place when the CPU object is built.
    qltest::TestRegistry registry; // empty: no code generator is loaded
    RecordingCpu cpu;
    qltext::Text text_;
    EdevCode edev_{};
    int32_t points_ = 0;
    uint32_t unit_ = 0;
    uint32_t address_ = 0;
    void* elements_[6] = {};
};

struct Row {
    uint32_t type;
    unsigned slot;
    // Indices into elements_, in the order in which the slot takes them as arguments. Type 3 has
    // {2, 1} because EdevcodeToText takes its source, the code, before the text.
    std::vector<unsigned> elements;
};

TEST_F(ConvertDispatchTest, DeviceConvertCallsTheSlotOfItsTypeWithItsElements) {
    const Row rows[] = {
        {0, 23, {1, 2, 3, 4, 5}},  {1, 25, {1, 2, 3, 4, 5}},  {3, 26, {2, 1}},
        {10, 28, {1, 2, 3, 4, 5}}, {11, 30, {1, 2, 3, 4, 5}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        // The log grows with each call, and the check below expects exactly one entry per row.
        cpu.calls.clear();
        ConvertRequest request{row.type, elements_};
        EXPECT_EQ(cpu.DeviceConvert(&request), ResultOf(row.slot));
        EXPECT_EQ(cpu.calls, (std::vector<Call>{{row.slot, Elements(row.elements)}}));
    }
}

TEST_F(ConvertDispatchTest, DeviceConvertEXCallsTheSlotOfItsTypeWithItsElements) {
    // Types 1, 3 and 11 are absent here; the last test expects 0 for them from DeviceConvertEX.
    const Row rows[] = {{0, 24, {1, 2, 3, 4, 5}}, {10, 29, {1, 2, 3, 4, 5}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        cpu.calls.clear();
        ConvertRequest request{row.type, elements_};
        EXPECT_EQ(cpu.DeviceConvertEX(&request), ResultOf(row.slot));
        EXPECT_EQ(cpu.calls, (std::vector<Call>{{row.slot, Elements(row.elements)}}));
    }
}

TEST_F(ConvertDispatchTest, RecordToTextReadsOnlyElementsOneAndTwo) {
    // An array of exactly three elements: reading element 3 to 5 would
    // overrun it.
    std::unique_ptr<void*[]> elements(new void* [3] { nullptr, text_.get(), &edev_ });
    ConvertRequest request{3, elements.get()};
    EXPECT_EQ(cpu.DeviceConvert(&request), ResultOf(26));
    EXPECT_EQ(cpu.calls, (std::vector<Call>{{26, {&edev_, text_.get()}}}));
}

TEST_F(ConvertDispatchTest, TypesWithoutARowReturnZeroAndReadNoParameters) {
    // A null array: any read of it would fault.
    for (uint32_t type : {2u, 4u, 5u, 6u, 7u, 8u, 9u, 12u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(type);
        ConvertRequest request{type, nullptr};
        EXPECT_EQ(cpu.DeviceConvert(&request), QL_OK);
    }
    // Types 1, 3 and 11 have a row in DeviceConvert but none here, so this list differs from the
    // one above.
    for (uint32_t type : {1u, 2u, 3u, 11u, 12u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(type);
        ConvertRequest request{type, nullptr};
        EXPECT_EQ(cpu.DeviceConvertEX(&request), QL_OK);
    }
    // The log is not cleared between the loops, so this one check covers both members.
    EXPECT_TRUE(cpu.calls.empty());
}

} // namespace
