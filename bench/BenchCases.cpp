/*
 * Builds the benchmark's cases as closures over inputs prepared in advance. Each family of
 * operations has a state struct with the texts, requests or buffers of one call, and a function
 * that fills vectors of such states, wraps them with CaseOver and appends the cases to the
 * caller's vector. A run walks its states, passes each to the module and folds the answers into
 * one value, so building the inputs is no part of a run. The fixed designations and the seeded
 * random mix are generated here as well. AllCases joins the families and converts texts while it
 * builds, so its CPU object must already be open.
 */
#include "BenchCases.h"

#include <cstring>
#include <iterator>
#include <memory>
#include <random>
#include <utility>

#include "AllocationCount.h"

namespace qlbench {

namespace {

using CheckExport = uint32_t (*)(QLCommunicationCPU*, CheckConvertRequest*);
using ConvertExport = uint32_t (*)(QLCommunicationCPU*, ConvertRequest*);

// A designation as a table shows it.
std::string Label(const std::wstring& text) {
    std::string label;
    for (wchar_t c : text) {
        if (c == L'\t') {
            label += "<TAB>";
        } else {
            // The cast keeps the low byte of a character, which is exact for the ASCII texts used
            // here.
            label += static_cast<char>(c);
        }
    }
    return label;
}

struct LongText {
    size_t length;
    const char* label;
};
// The labels are lookup keys too: the table of long-text limits finds its cases by the input "100
// 000 characters" and ends the process if none matches.
constexpr LongText kLongTexts[] = {
    {99, "99 characters"}, {100, "100 characters"}, {100000, "100 000 characters"}};

// The aims, module ÷ baseline by instructions on both mixes.
constexpr double kConvertAim = 1.09;
constexpr double kCheckAim = 1.15;
constexpr double kCheckKindOnlyAim = 1.50; // EX check conversions, Detail 1
constexpr double kSizeCheckAim = 1.04;
constexpr double kToTextAim = 1.14;

// Runs of a case on a 100 000-character text under callgrind.
constexpr uint32_t kCountedRunsLong = 2;

std::string RandomMixLabel() {
    return "random mix of " + std::to_string(kMixSize) + " (seed " + std::to_string(kMixSeed) + ")";
}

// A case over states made once: one run calls `call` on each state in turn.
template <typename State, typename Call>
BenchCase CaseOver(std::string operation, std::string input,
                   std::vector<std::unique_ptr<State>> states, Call call) {
    BenchCase c;
    c.operation = std::move(operation);
    c.input = std::move(input);
    // Measurements divide a run's cost by this count. It has to be read before the vector is moved
    // from below; no states give 0, so such a case must not be measured per call.
    c.callsPerRun = static_cast<uint32_t>(states.size());
    // std::function needs a copyable callable and a vector of unique_ptr is not copyable, so the
    // closure holds the states through a shared_ptr. Copies of a case therefore work on the same
    // states.
    auto shared = std::make_shared<std::vector<std::unique_ptr<State>>>(std::move(states));
    // The CPU object is an argument and not a capture, because the same case runs on the recording
    // object and on the measured one.
    c.run = [shared, call](QLCommunicationCPU* cpu) {
        uint32_t combined = 0;
        // XOR makes the value depend on each answer, but equal answers cancel in pairs: 18 calls
        // that all return the same error code combine to 0. The result does not tell whether the
        // calls succeeded.
        for (const std::unique_ptr<State>& state : *shared) combined ^= call(cpu, *state);
        return combined;
    };
    return c;
}

// Where the long texts of an operation are shown: in the summary for the
// first operation of a family, else only in the detail table.
enum class LongTexts { InSummary, InDetail };

// The mix of every designation and the random mix (both in the summary),
// each designation alone, and the long texts, of one operation on texts.
// `make` takes the text and the points it is converted with.
template <typename State, typename Make, typename Call>
void AddTextCases(std::vector<BenchCase>& cases, const std::string& operation, LongTexts longTexts,
                  double aim, Make make, Call call) {
    // `make` is used only while the cases are built, but `call` is copied into each case and
    // outlives this function, so its captures must be held by value.
    std::vector<std::unique_ptr<State>> mix;
    for (const std::wstring& text : Designations()) mix.push_back(make(text, 1));
    BenchCase mixCase = CaseOver<State>(operation, "18 designations", std::move(mix), call);
    mixCase.summary = true;
    mixCase.aim = aim;
    cases.push_back(std::move(mixCase));
    std::vector<std::unique_ptr<State>> random;
    for (const MixedDesignation& d : RandomMix()) random.push_back(make(d.text, d.points));
    BenchCase randomCase = CaseOver<State>(operation, RandomMixLabel(), std::move(random), call);
    randomCase.summary = true;
    randomCase.aim = aim;
    cases.push_back(std::move(randomCase));
    for (const std::wstring& text : Designations()) {
        // An initializer list would have to copy the unique_ptr, so the vector of one state is
        // filled with push_back.
        std::vector<std::unique_ptr<State>> one;
        one.push_back(make(text, 1));
        // Neither summary nor aim is set, so a single designation stays in the detail table and is
        // held to no aim.
        cases.push_back(CaseOver<State>(operation, Label(text), std::move(one), call));
    }
    for (const LongText& longText : kLongTexts) {
        std::vector<std::unique_ptr<State>> one;
        one.push_back(make(LongDesignation(longText.length), 1));
        BenchCase c = CaseOver<State>(operation, longText.label, std::move(one), call);
        c.summary = longTexts == LongTexts::InSummary;
        // Of the three lengths only 100 000 passes this test; it drops from the default 16 counted
        // runs to 2.
        if (longText.length > 1000) c.countedRuns = kCountedRunsLong;
        cases.push_back(std::move(c));
    }
}

// ------------------------------------------------ DeviceConvert(EX)

struct ConvertState {
    // The request is given the addresses of sibling members, so the state must stay where it was
    // built; the cases hold it by unique_ptr. Members are initialised in the order of their
    // declaration, so `text` has to stay declared before `request`, which calls text.get().
    ConvertState(uint32_t type, const std::wstring& designation, int32_t pointsOf)
            : text(designation, CountingHostAllocator()), requestedPoints(pointsOf),
              request(type, text.get(), &edev, &points, &unit, &address) {}
    qltext::Text text;
    EdevCode edev{};
    int32_t requestedPoints;
    int32_t points = 1;
    uint32_t unit = 0;
    uint32_t address = 0;
    qltext::ConvertCall request;
};

void AddConvertCases(std::vector<BenchCase>& cases, const std::string& name, ConvertExport convert,
                     uint32_t type, double aim) {
    // Long texts reach the summary for kConvertTextToEdevcode alone; with the other types they are
    // detail rows.
    AddTextCases<ConvertState>(
        cases, name + " type " + std::to_string(type),
        type == kConvertTextToEdevcode ? LongTexts::InSummary : LongTexts::InDetail, aim,
        [type](const std::wstring& text, int32_t points) {
            return std::make_unique<ConvertState>(type, text, points);
        },
        [convert](QLCommunicationCPU* cpu, ConvertState& state) {
            // The request refers to `points` by address and the call can overwrite it. Restoring
            // it gives each run the same input, whichever CPU object ran before.
            state.points = state.requestedPoints;
            return convert(cpu, state.request.get());
        });
}

// --------------------------------------------------- check conversions

struct CheckState {
    // The points are kept a second time beside the request, because the field in the request is
    // restored from them before each call.
    CheckState(const std::wstring& designation, int32_t pointsOf, uint32_t detail)
            : request(designation, pointsOf, detail, CountingHostAllocator()),
              requestedPoints(pointsOf) {}
    qltext::CheckRequest request;
    int32_t requestedPoints;
};

// The aims of the check conversions: EX with Detail 1 converts nothing.
void AddCheckCases(std::vector<BenchCase>& cases, const std::string& name, CheckExport check,
                   double aim, double detailOneAim) {
    for (uint32_t detail : {0u, 1u}) {
        // The operation name is made of the export and the Detail, and "DeviceCheckConvert Detail
        // 0" is looked up by that exact spelling for the table of long-text limits. The comparison
        // with `name` below depends on the spelling too: a renamed export would move its long
        // texts to the detail table without any error.
        AddTextCases<CheckState>(
            cases, name + " Detail " + std::to_string(detail),
            name == "DeviceCheckConvert" && detail == 0 ? LongTexts::InSummary
                                                        : LongTexts::InDetail,
            detail == 0 ? aim : detailOneAim,
            [detail](const std::wstring& text, int32_t points) {
                return std::make_unique<CheckState>(text, points, detail);
            },
            [check](QLCommunicationCPU* cpu, CheckState& state) {
                // Same reset as for the convert cases: without it a run could start from points
                // that the previous call left behind.
                state.request->Points = state.requestedPoints;
                return check(cpu, state.request.get());
            });
    }
}

// -------------------------------------------------- DeviceSizeCheckConvert

struct SizeState {
    explicit SizeState(const std::wstring& designation)
            : text(designation, CountingHostAllocator()) {}
    qltext::Text text;
    DevCode out{};
};

void AddSizeCheckCases(std::vector<BenchCase>& cases) {
    // This export takes no points, so the lambda that makes the state drops those that come with
    // each text.
    AddTextCases<SizeState>(
        cases, "DeviceSizeCheckConvert", LongTexts::InSummary, kSizeCheckAim,
        [](const std::wstring& text, int32_t) { return std::make_unique<SizeState>(text); },
        [](QLCommunicationCPU* cpu, SizeState& state) {
            return DeviceSizeCheckConvert(cpu, state.text.get(), &state.out);
        });
}

// ------------------------------------------------------ EdevcodeToText

struct ToTextState {
    // The text is the output here and starts without a designation. The record is copied into the
    // state, so it does not depend on the caller's local variable, and it is declared before the
    // request that takes its address.
    explicit ToTextState(const EdevCode& from)
            : record(from), text(CountingHostAllocator()),
              request(kConvertEdevcodeToText, text.get(), &record) {}
    EdevCode record;
    qltext::Text text;
    qltext::ConvertCall request;
};

// The record that DeviceConvert type 1 gives for the designation.
bool RecordOf(QLCommunicationCPU* cpu, const std::wstring& designation, EdevCode* record) {
    ConvertState state(kConvertTextToEdevcodeDetail, designation, -1);
    // The constructor stores -1 only in requestedPoints, while `points` starts at 1. The cases
    // copy one to the other before a call; this direct call has to set it itself.
    state.points = -1;
    const bool converted = DeviceConvert(cpu, state.request.get()) == QL_OK;
    *record = state.edev;
    // The record is written even if the conversion fails, so callers must test this answer before
    // they use it.
    return converted;
}

void AddToTextCases(std::vector<BenchCase>& cases, QLCommunicationCPU* cpu) {
    const std::string name = "DeviceConvert type 3 (EdevcodeToText)";
    auto call = [](QLCommunicationCPU* object, ToTextState& state) {
        return DeviceConvert(object, state.request.get());
    };
    std::vector<std::unique_ptr<ToTextState>> mix;
    // Collected apart so that the two mixes come first in the list, as in the other families.
    std::vector<BenchCase> singles;
    for (const std::wstring& text : Designations()) {
        EdevCode record{};
        if (!RecordOf(cpu, text, &record)) continue;
        // The mix and the single case get a state each, so neither writes to the other's output
        // text.
        mix.push_back(std::make_unique<ToTextState>(record));
        std::vector<std::unique_ptr<ToTextState>> one;
        one.push_back(std::make_unique<ToTextState>(record));
        singles.push_back(
            CaseOver<ToTextState>(name, "record of " + Label(text), std::move(one), call));
    }
    // The count is that of the designations that did convert, which may be fewer than 18. The
    // label must be built before `mix` is moved into the case.
    const std::string mixLabel = "records of " + std::to_string(mix.size()) + " designations";
    BenchCase mixCase = CaseOver<ToTextState>(name, mixLabel, std::move(mix), call);
    mixCase.summary = true;
    mixCase.aim = kToTextAim;
    cases.push_back(std::move(mixCase));
    std::vector<std::unique_ptr<ToTextState>> random;
    for (const MixedDesignation& d : RandomMix()) {
        EdevCode record{};
        // The points drawn for the mix play no part here, because RecordOf converts with -1.
        // Designations that the module refuses are left out.
        if (RecordOf(cpu, d.text, &record)) random.push_back(std::make_unique<ToTextState>(record));
    }
    const std::string randomLabel = "records of the " + std::to_string(random.size()) +
                                    " convertible in the " + RandomMixLabel();
    BenchCase randomCase = CaseOver<ToTextState>(name, randomLabel, std::move(random), call);
    randomCase.summary = true;
    randomCase.aim = kToTextAim;
    cases.push_back(std::move(randomCase));
    for (BenchCase& single : singles) cases.push_back(std::move(single));
}

// --------------------------------------------------------- RadixConvert

struct RadixState {
    RadixState(const std::wstring& digits, int32_t radixOf)
            : text(digits, CountingHostAllocator()), radix(radixOf) {}
    qltext::Text text;
    int32_t radix;
    int32_t value = 0;
};

void AddRadixCases(std::vector<BenchCase>& cases) {
    struct Number {
        const wchar_t* digits;
        int32_t radix;
    };
    const Number numbers[] = {
        {L"100", 10}, {L"12280", 10}, {L"1F0", 16}, {L"17", 8}, {L"100000", 10}};
    auto call = [](QLCommunicationCPU* cpu, RadixState& state) {
        // `value` needs no reset between runs, as it serves only as the place for the result.
        return RadixConvert(cpu, state.text.raw(), state.radix, &state.value);
    };
    std::vector<std::unique_ptr<RadixState>> mix;
    for (const Number& number : numbers) {
        mix.push_back(std::make_unique<RadixState>(number.digits, number.radix));
    }
    BenchCase mixCase = CaseOver<RadixState>("RadixConvert", "5 numbers", std::move(mix), call);
    // The aim keeps its default of 0, which stands for none.
    mixCase.summary = true;
    cases.push_back(std::move(mixCase));
    for (const Number& number : numbers) {
        std::vector<std::unique_ptr<RadixState>> one;
        one.push_back(std::make_unique<RadixState>(number.digits, number.radix));
        cases.push_back(CaseOver<RadixState>(
            "RadixConvert", Label(number.digits) + " radix " + std::to_string(number.radix),
            std::move(one), call));
    }
    for (const LongText& longText : kLongTexts) {
        std::vector<std::unique_ptr<RadixState>> one;
        // Leading zeros make up the length: 99 characters are 98 zeros and a 7. The number is 7 at
        // any length, so the digits grow while the value stays far inside int32_t.
        one.push_back(
            std::make_unique<RadixState>(std::wstring(longText.length - 1, L'0') + L"7", 10));
        BenchCase c = CaseOver<RadixState>(
            "RadixConvert", std::string(longText.label) + " radix 10", std::move(one), call);
        c.summary = true;
        if (longText.length > 1000) c.countedRuns = kCountedRunsLong;
        cases.push_back(std::move(c));
    }
}

// ------------------------------------------------------ parameter lists

constexpr size_t kEntryCounts[] = {0, 1, 12, 36, 100, 1000, 10000};

// n entries of 5 words, every other one of a listed code: the word list.
std::vector<uint16_t> ParameterWords(size_t n) {
    std::vector<uint16_t> words;
    for (size_t e = 0; e < n; ++e) {
        // Three entries give 15 words, with 0x3401, 0x1234 and 0x3401 as the third word of each.
        // The cast is needed because the conditional yields an int, which braces do not narrow to
        // uint16_t.
        words.insert(words.end(),
                     {5, 0, static_cast<uint16_t>(e % 2 == 0 ? 0x3401 : 0x1234), 1, 2});
    }
    return words;
}

std::string EntriesLabel(size_t n) {
    // std::to_string does not group digits, so the one count that needs it is spelled out; another
    // count of five digits in kEntryCounts would need the same.
    return n == 10000 ? "10 000 entries" : std::to_string(n) + (n == 1 ? " entry" : " entries");
}

struct ListState {
    // Lays the list out as a 4-byte count of words, not of entries, followed by the words in the
    // machine's byte order. For 12 entries the count is 60 and the buffer holds 4 + 120 = 124
    // bytes.
    explicit ListState(size_t n) {
        const std::vector<uint16_t> words = ParameterWords(n);
        const auto count = static_cast<uint32_t>(words.size());
        list.resize(4 + words.size() * 2);
        std::memcpy(list.data(), &count, 4);
        // data() of an empty vector may be null, and memcpy must not be given a null pointer even
        // for zero bytes. With no entries the list is just the count 0.
        if (!words.empty()) std::memcpy(list.data() + 4, words.data(), words.size() * 2);
    }
    std::vector<unsigned char> list;
};

void AddParameterListCases(std::vector<BenchCase>& cases) {
    for (size_t n : kEntryCounts) {
        std::vector<std::unique_ptr<ListState>> one;
        one.push_back(std::make_unique<ListState>(n));
        BenchCase c =
            CaseOver<ListState>("DeviceCheckTableMake2", EntriesLabel(n), std::move(one),
                                [](QLCommunicationCPU* cpu, ListState& state) {
                                    DeviceCheckTableMake2(cpu, state.list.data(), kBenchCpuCode);
                                    return 0u;
                                });
        c.summary = true;
        // The call opens the object with this case's list. The flag makes the measurement open all
        // objects with the empty list again, so that later cases do not run on this one.
        c.reopens = true;
        cases.push_back(std::move(c));
    }
    for (size_t n : kEntryCounts) {
        std::vector<std::unique_ptr<ListState>> one;
        one.push_back(std::make_unique<ListState>(n));
        BenchCase c = CaseOver<ListState>(
            "ParameterBlockSet", EntriesLabel(n) + " (" + std::to_string(n * 10) + " bytes)",
            std::move(one), [](QLCommunicationCPU* cpu, ListState& state) {
                // This export gets the words without the leading count, and their length in bytes:
                // 36 entries are 360 bytes. With no entries the pointer is one past the end of the
                // buffer and the length is 0.
                QLCallParameterBlockSet(cpu, state.list.data() + 4,
                                        static_cast<int32_t>(state.list.size() - 4));
                return 0u;
            });
        c.summary = true;
        cases.push_back(std::move(c));
    }
}

// ------------------------------------------------------ table operations

struct TableState {
    unsigned char pointTable[kDevicePointTableDataSize] = {};
    unsigned char workTable[kWorkDeviceTableSize] = {};
    unsigned char words[kWorkDeviceTableSize] = {};
    void* address = nullptr;
    EdevCode edev{};
    uint32_t size = 0;
    uint8_t answer[kSetCpuDataBlockSize] = {};
    // DeviceSequenceConvert gets these by address and nothing restores them between runs, so
    // anything it writes there is the input of the next run.
    uint32_t values[4] = {1, 2, 3, 4};
};

// Makes a summary row of one call per run. Each case owns a new TableState, so what one operation
// writes is not seen by another.
template <typename Call>
void AddTableCase(std::vector<BenchCase>& cases, const std::string& operation,
                  const std::string& input, Call call) {
    std::vector<std::unique_ptr<TableState>> one;
    one.push_back(std::make_unique<TableState>());
    BenchCase c = CaseOver<TableState>(operation, input, std::move(one), call);
    c.summary = true;
    cases.push_back(std::move(c));
}

void AddTableCases(std::vector<BenchCase>& cases) {
    AddTableCase(cases, "DevicePointTableSizeGet", "",
                 [](QLCommunicationCPU* cpu, TableState&) { return DevicePointTableSizeGet(cpu); });
    AddTableCase(cases, "DevicePointTableAddressGet", "",
                 [](QLCommunicationCPU* cpu, TableState& s) {
                     return DevicePointTableAddressGet(cpu, &s.address);
                 });
    AddTableCase(cases, "DevicePointTableGet", "", [](QLCommunicationCPU* cpu, TableState& s) {
        DevicePointTableGet(cpu, s.pointTable);
        // The run needs a number to combine, so operations whose answer is not used return a
        // constant.
        return 0u;
    });
    // The sizes in this label and the next are typed by hand and not taken from the constants, so
    // they have to be changed together.
    AddTableCase(cases, "WorkDeviceTableMake", "1028 bytes",
                 [](QLCommunicationCPU* cpu, TableState& s) {
                     WorkDeviceTableMake(cpu, s.workTable, kWorkDeviceTableSize);
                     return 0u;
                 });
    AddTableCase(cases, "WorkDeviceTableRead", "257 words",
                 [](QLCommunicationCPU* cpu, TableState& s) {
                     return WorkDeviceTableRead(cpu, 0, kWorkDeviceTableWords, s.words);
                 });
    AddTableCase(cases, "WorkDeviceConvert", "entry 1", [](QLCommunicationCPU* cpu, TableState& s) {
        WorkDeviceConvert(cpu, 1, 5, &s.edev, &s.size);
        return 0u;
    });
    AddTableCase(cases, "SetCpuData", "series selector",
                 [](QLCommunicationCPU* cpu, TableState& s) {
                     return SetCpuData(cpu, kSetCpuDataSeries, s.answer);
                 });
    AddTableCase(cases, "GetNopCodeData", "cached",
                 [](QLCommunicationCPU* cpu, TableState&) { return GetNopCodeData(cpu); });
    AddTableCase(cases, "DeviceSequenceConvert", "one entry",
                 [](QLCommunicationCPU* cpu, TableState& s) {
                     return DeviceSequenceConvert(cpu, 7, &s.values[0], &s.values[1], &s.values[2],
                                                  &s.values[3], 0, 0);
                 });
}

} // namespace

std::vector<std::wstring> Designations() {
    // Nine texts, and nine more with the prefix, make 18. AddTextCases has "18 designations" as
    // fixed text, so a change in their number must be made there as well.
    const std::wstring plain[] = {L"D100",         L"D12280",  L"X1F0",     L"M8000",   L"U3\\G10",
                                  L"U3E0\\G10000", L"J2\\W10", L"ZR100000", L"ER1\\R10"};
    std::vector<std::wstring> all(std::begin(plain), std::end(plain));
    for (const std::wstring& text : plain) all.push_back(L"5\t" + text);
    return all;
}

namespace {

// The device names of the reference code generator, by kind, with the
// radix of their numbers and a number beyond their range.
struct MixDevice {
    const wchar_t* name;
    uint32_t radix;
    // The first number out of range, as a value and not as digits: Z19 is in range and Z20 is not,
    // and the 8192 of X is written 20000 in its radix of 8.
    uint32_t size;
};
// An entry is picked by a draw modulo the number of entries, 27 here, so adding, removing or
// moving one changes the designations that the seed gives.
constexpr MixDevice kMixDevices[] = {
    {L"M", 10, 32768}, {L"SM", 10, 2048}, {L"L", 10, 8192},     {L"F", 10, 2048},
    {L"S", 10, 8192},  {L"X", 8, 8192},   {L"Y", 8, 8192},      {L"B", 16, 32768},
    {L"SB", 16, 2048}, {L"DX", 8, 8192},  {L"DY", 8, 8192},     {L"D", 10, 12288},
    {L"SD", 10, 2048}, {L"R", 10, 32768}, {L"W", 16, 8192},     {L"SW", 16, 2048},
    {L"TC", 10, 2048}, {L"TS", 10, 2048}, {L"TN", 10, 2048},    {L"CC", 10, 1024},
    {L"CS", 10, 1024}, {L"CN", 10, 1024}, {L"STN", 10, 512},    {L"LCN", 10, 512},
    {L"Z", 10, 20},    {L"LZ", 10, 2},    {L"ZR", 10, 1048576},
};

// Puts the lowest digit in front at each step: 500 in radix 16 gives 4, then F, then 1, so "1F4".
// The loop tests at its end so that 0 becomes "0". The digit table limits the radix to 16.
std::wstring InRadix(uint32_t value, uint32_t radix) {
    static constexpr wchar_t kDigits[] = L"0123456789ABCDEF";
    std::wstring digits;
    do {
        digits.insert(digits.begin(), kDigits[value % radix]);
        value /= radix;
    } while (value != 0);
    return digits;
}

// One designation of the mix, drawn from `next` (raw 32-bit draws: the
// same sequence with every standard library).
template <typename Draw>
std::wstring MixText(Draw& next) {
    // Each text takes six draws whatever its form: device, range test, number, form, first and
    // second. A form that ignores some of them therefore does not shift the texts that follow.
    const MixDevice& device = kMixDevices[next() % std::size(kMixDevices)];
    // Mostly in range, a sixth beyond it.
    const uint32_t number = next() % 6 == 0 ? device.size + next() % 1000 : next() % device.size;
    std::wstring plain = device.name + InRadix(number, device.radix);
    // Every draw made before any is used: operands of + are unsequenced.
    const uint32_t form = next() % 8;
    const uint32_t first = next();
    const uint32_t second = next();
    // Five of the eight values select a special form, and the other three leave the plain text.
    switch (form) {
    case 0: return L"U" + InRadix(first % 0x20, 16) + L"\\G" + InRadix(second % 70000, 10);
    // Numbers here and in the next form can pass the sizes in the table: W goes up to 2FFF, which
    // is 12287 against 8192, and R up to 39999 against 32768.
    case 1: return L"J" + InRadix(1 + first % 4, 10) + L"\\W" + InRadix(second % 0x3000, 16);
    case 2: return L"ER" + InRadix(first % 3, 10) + L"\\R" + InRadix(second % 40000, 10);
    case 3: return L"Q" + plain; // no such device
    case 4: return plain + L"K"; // a trailing character
    default: return plain;
    }
}

} // namespace

std::vector<MixedDesignation> RandomMix() {
    // The standard fixes the output of mt19937 for a seed but not that of its distributions, so
    // the values are reduced with % instead.
    std::mt19937 engine(kMixSeed);
    // The engine's result type may be wider than 32 bits, though its values are not.
    auto next = [&engine] { return static_cast<uint32_t>(engine()); };
    constexpr int32_t kPoints[] = {1, -1, 100000};
    std::vector<MixedDesignation> mix;
    for (size_t i = 0; i != kMixSize; ++i) {
        std::wstring text = MixText(next);
        // Both draws are made before the test, so an entry without a prefix uses up as many as one
        // with it.
        const uint32_t tab = next();
        const uint32_t number = next();
        // One entry in four gets a decimal number from 0 to 99 and a tab in front.
        if (tab % 4 == 0) text.insert(0, InRadix(number % 100, 10) + L'\t');
        mix.push_back(MixedDesignation{text, kPoints[next() % 3]});
    }
    return mix;
}

// n must be at least 4, since n - 4 is unsigned and would wrap. 99 gives D, 95 zeros and 100; the
// zeros leave the number at 100 for any length.
std::wstring LongDesignation(size_t n) { return L"D" + std::wstring(n - 4, L'0') + L"100"; }

BenchCase EmptyCase() {
    // With no states the loop in CaseOver ends at once, so a run costs just the call through
    // std::function and the empty loop. TableState only fills the template parameter.
    return CaseOver<TableState>("", "", {}, [](QLCommunicationCPU*, TableState&) { return 0u; });
}

// The order here is the order of the rows in the tables. Each call builds new states, so two lists
// share none.
std::vector<BenchCase> AllCases(QLCommunicationCPU* cpu) {
    std::vector<BenchCase> cases;
    for (uint32_t type :
         {kConvertTextToEdevcode, kConvertTextToEdevcodeDetail, kConvertTextToEdevcodeNoRangeCheck,
          kConvertTextToEdevcodeDetailNoRangeCheck}) {
        AddConvertCases(cases, "DeviceConvert", &DeviceConvert, type, kConvertAim);
    }
    AddToTextCases(cases, cpu);
    for (uint32_t type : {kConvertTextToEdevcode, kConvertTextToEdevcodeNoRangeCheck}) {
        AddConvertCases(cases, "DeviceConvertEX", &DeviceConvertEX, type, kConvertAim);
    }
    AddCheckCases(cases, "DeviceCheckConvert", &DeviceCheckConvert, kCheckAim, kCheckAim);
    // The EX checks alone have a separate aim for Detail 1.
    AddCheckCases(cases, "DeviceCheckConvertEX", &DeviceCheckConvertEX, kCheckAim,
                  kCheckKindOnlyAim);
    AddCheckCases(cases, "DeviceCheckConvertNoRangeCheck", &DeviceCheckConvertNoRangeCheck,
                  kCheckAim, kCheckAim);
    AddCheckCases(cases, "DeviceCheckConvertNoRangeCheckEX", &DeviceCheckConvertNoRangeCheckEX,
                  kCheckAim, kCheckKindOnlyAim);
    AddSizeCheckCases(cases);
    AddRadixCases(cases);
    AddParameterListCases(cases);
    AddTableCases(cases);
    return cases;
}

} // namespace qlbench
