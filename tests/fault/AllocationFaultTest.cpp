// Allocation failure at every allocation: of the factory, and of the
// operations that build working strings or arrays.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <new>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "support/CountingAllocator.h"
#include "LibraryCounter.h"
#include "cpu/QLCommunicationCPUKTR.h"
#include "support/TestSupport.h"

namespace {

using qlalloc::CountingScope;
using qlalloc::InjectedFailure;
using qlalloc::LiveAllocations;
using qlfault::LibraryCounter;

// Far more allocations than one call makes: the loops end long before.
constexpr uint64_t kMostAllocations = 20000;

// ------------------------------------------------------------- factory

struct RegistryCase {
    const char* name;
    bool codeGenerators; // the three fakes registered, or an empty registry
};

// By name: GoogleTest's fallback prints the struct's bytes, padding included.
void PrintTo(const RegistryCase& c, std::ostream* os) { *os << c.name; }

class FactoryAllocationFault : public ::testing::TestWithParam<RegistryCase> {
protected:
    void SetUp() override {
        if (GetParam().codeGenerators) registry.RegisterCodeGenerators();
    }
    qltest::TestRegistry registry;
};

// Fails allocation n = 1, 2, ... of the factory until it needs no more.
// Each failure gives a null object or, where the failure was absorbed on
// the way (a registry read that reports it as an error), a working object;
// never a leak, a library left loaded or an exception.
TEST_P(FactoryAllocationFault, FailsCleanlyAtEveryAllocation) {
    uint64_t nullResults = 0;
    uint64_t n = 1;
    for (; n < kMostAllocations; ++n) {
        QLCommunicationCPU* cpu = nullptr;
        bool failed = false;
        {
            LibraryCounter libraries;
            bool threw = false;
            {
                CountingScope scope(n);
                try {
                    cpu = CommunicationCPUKTR();
                } catch (...) {
                    threw = true;
                }
                failed = InjectedFailure();
            }
            EXPECT_FALSE(threw) << "an exception left the factory at allocation " << n;
            if (cpu == nullptr) {
                ++nullResults;
            } else {
                EXPECT_EQ(DevicePointTableSizeGet(cpu), kDevicePointTableInitialSize)
                    << "allocation " << n;
                DeleteCPU(cpu);
            }
            EXPECT_EQ(LiveAllocations(), 0) << "allocation " << n;
            EXPECT_EQ(libraries.Held(), 0) << "allocation " << n;
        }
        if (!failed || HasFailure()) break;
    }
    ASSERT_LT(n, kMostAllocations) << "the factory never succeeded";
    EXPECT_GT(n, 1u) << "the factory allocates nothing";
    EXPECT_GE(nullResults, 1u);
    RecordProperty("factory_allocations", static_cast<int>(n - 1));
}

INSTANTIATE_TEST_SUITE_P(Registries, FactoryAllocationFault,
                         ::testing::Values(RegistryCase{"ThreeCodeGenerators", true},
                                           RegistryCase{"EmptyRegistry", false}),
                         [](const ::testing::TestParamInfo<RegistryCase>& info) {
                             return info.param.name;
                         });

// ---------------------------------------------------------- operations

class OperationAllocationFault : public qltest::ModuleTest {
public:
    // Runs `call` with allocation n failing, for n = 1, 2, ... until the
    // call needs no more; `check` looks at each outcome. No exception may
    // leave an export, and nothing the module allocated may stay allocated
    // (the caller's texts live on the host's malloc, which is not counted,
    // or on kCountedHostAllocator, whose blocks `check` gives back). A call
    // that allocates nothing is no sweep: it belongs in AllocatesNothing.
    template <typename Call, typename Check>
    void AtEveryAllocation(const std::string& what, Call call, Check check) {
        uint64_t n = 1;
        for (; n < kMostAllocations; ++n) {
            bool failed = false;
            bool threw = false;
            {
                CountingScope scope(n);
                try {
                    call();
                } catch (...) {
                    threw = true;
                }
                failed = InjectedFailure();
            }
            EXPECT_FALSE(threw) << "an exception left " << what << " at allocation " << n;
            check(failed, n);
            const int64_t live = LiveAllocations();
            EXPECT_EQ(live, 0) << what << ", allocation " << n;
            // One report per call is enough.
            if (!failed || threw || live != 0) break;
        }
        ASSERT_LT(n, kMostAllocations) << what;
        EXPECT_GE(n - 1, 1u) << what << ": no allocation failed";
    }

    // Runs `call` with the first allocation failing: it must reach none, so
    // that memory exhaustion cannot change its answer.
    template <typename Call>
    static void AllocatesNothing(const std::string& what, Call call) {
        CountingScope scope(1);
        call();
        EXPECT_FALSE(InjectedFailure()) << what << " allocated";
    }
};

// A host whose texts grow through the test binary's operator new, so that
// a sweep also fails the growth of the host's output text (which the
// module must answer like a failure of its own memory).
void* QLTEXT_CALL NewAllocate(void*, uint32_t bytes) { return ::operator new(bytes, std::nothrow); }
void QLTEXT_CALL NewRelease(void*, void* block) { ::operator delete(block); }
const QLTextAllocator kCountedHostAllocator{&NewAllocate, &NewRelease, nullptr};

// The entry array of the scan is the one allocation the module reports:
// when it fails, the table holds the end mark alone and the code generator
// is opened with no entries.
TEST_F(OperationAllocationFault, DeviceCheckTableMake2KeepsAWellFormedTable) {
    QLCommunicationCPU* cpu = NewCpu();
    const std::vector<uint8_t> list =
        qltest::ParameterList(qltest::ParameterWords({{0x0307, 1, 2}, {0x1234, 5}, {0x3401, 7}}));
    AtEveryAllocation(
        "DeviceCheckTableMake2",
        [&] { DeviceCheckTableMake2(cpu, list.data(), qltest::kCpuCodeWKTR); },
        [&](bool failed, uint64_t n) {
            const uint32_t size = DevicePointTableSizeGet(cpu);
            // Entries of 5 and 4 words, then the end mark.
            EXPECT_TRUE(size == 2 * (5 + 4) + 4 || (failed && size == 4)) << "allocation " << n;
            std::vector<uint8_t> table(size);
            DevicePointTableGet(cpu, table.data());
            const uint8_t endMark[4] = {0xFF, 0xFF, 0xFF, 0xFF};
            EXPECT_EQ(std::memcmp(table.data() + size - 4, endMark, 4), 0) << "allocation " << n;
            EXPECT_EQ(fakes.wktr.State().openCount, size == 4 ? 0u : 2u) << "allocation " << n;
        });
}

// Outputs that a failed call must leave as they were: set before every call
// to these values, compared with them after one.
constexpr uint8_t kUntouchedByte = 0x5A;
constexpr uint32_t kUntouchedValue = 0x5A5A5A5Au;

template <typename Record>
void Preset(Record& record) {
    std::memset(&record, kUntouchedByte, sizeof record);
}

template <typename Record>
bool SameBytes(const Record& a, const Record& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The same text object: block, length and capacity.
bool SameObject(const QLText& a, const QLText& b) {
    return a.Data == b.Data && a.Length == b.Length && a.Capacity == b.Capacity &&
           a.Allocator == b.Allocator;
}

// The outputs of one text conversion.
struct ConversionOutputs {
    EdevCode edev;
    int32_t points;
    uint32_t unit;
    uint32_t address;

    void preset(int32_t pointsIn) {
        Preset(edev);
        points = pointsIn;
        unit = kUntouchedValue;
        address = kUntouchedValue;
    }
    bool operator==(const ConversionOutputs& other) const {
        return SameBytes(edev, other.edev) && points == other.points && unit == other.unit &&
               address == other.address;
    }
};

using Convert = uint32_t (*)(QLCommunicationCPU*, ConvertRequest*);

// Every allocation of the module's own that fails while a text conversion
// runs (its copy of the device part, the working copies of the extended
// file register rewrite) is answered with ERR_DEVICE_NAME, before any output
// is written; the caller's text is only read. Any other call answers as
// one without a failure does.
void SweepTextConversion(OperationAllocationFault& sweep, QLCommunicationCPU* cpu, const char* what,
                         Convert convert, uint32_t type, const wchar_t* designation,
                         int32_t points) {
    const qltext::Text text(designation);
    const QLText textBefore = *text.get();
    ConversionOutputs out{};
    qltext::ConvertCall request(type, const_cast<QLText*>(text.get()), &out.edev, &out.points,
                                &out.unit, &out.address);

    out.preset(points);
    const uint32_t expectedResult = convert(cpu, request.get());
    const ConversionOutputs expected = out;
    ConversionOutputs untouched{};
    untouched.preset(points);

    uint32_t result = 0;
    const std::string name = std::string(what) + " type " + std::to_string(type) + " " +
                             ::testing::PrintToString(std::wstring(designation));
    sweep.AtEveryAllocation(
        name,
        [&] {
            out.preset(points);
            result = convert(cpu, request.get());
        },
        [&](bool failed, uint64_t n) {
            if (failed) {
                EXPECT_EQ(result, ERR_DEVICE_NAME) << name << ", allocation " << n;
                EXPECT_TRUE(out == untouched) << name << ", allocation " << n;
            } else {
                EXPECT_EQ(result, expectedResult) << name << ", allocation " << n;
                EXPECT_TRUE(out == expected) << name << ", allocation " << n;
            }
            EXPECT_TRUE(SameObject(*text.get(), textBefore)) << name << ", allocation " << n;
            EXPECT_EQ(text, designation) << name << ", allocation " << n;
        });
}

// A text conversion that must reach no allocation of the module's own.
void ConvertsWithoutAllocation(QLCommunicationCPU* cpu, const char* what, Convert convert,
                               uint32_t type, const wchar_t* designation) {
    const qltext::Text text(designation);
    ConversionOutputs out{};
    out.preset(1);
    qltext::ConvertCall request(type, const_cast<QLText*>(text.get()), &out.edev, &out.points,
                                &out.unit, &out.address);
    OperationAllocationFault::AllocatesNothing(
        std::string(what) + " type " + std::to_string(type) + " " +
            ::testing::PrintToString(std::wstring(designation)),
        [&] { convert(cpu, request.get()); });
}

using Check = uint32_t (*)(QLCommunicationCPU*, CheckConvertRequest*);
const std::pair<const char*, Check> kChecks[] = {
    {"DeviceCheckConvert", DeviceCheckConvert},
    {"DeviceCheckConvertEX", DeviceCheckConvertEX},
    {"DeviceCheckConvertNoRangeCheck", DeviceCheckConvertNoRangeCheck},
    {"DeviceCheckConvertNoRangeCheckEX", DeviceCheckConvertNoRangeCheckEX}};

// A check conversion that succeeds without a failure: NormalizedName and
// Radix are written only on success; DeviceUnit and DeviceAddress, written
// by the conversion, may already hold their answers when a later step's
// allocation fails. The host's name starts empty, so that it must grow
// through the host's allocator, the last allocation of the call.
void SweepCheckConversion(OperationAllocationFault& sweep, QLCommunicationCPU* cpu,
                          const char* what, Check check, const std::wstring& designation) {
    const std::string name = std::string(what) + " " + ::testing::PrintToString(designation);
    qltext::CheckRequest request(designation, -1, 0, &kCountedHostAllocator);
    const auto preset = [&] {
        qltext::Release(request->NormalizedName);
        request->Points = -1;
        request->DeviceAddress = kUntouchedValue;
        request->DeviceUnit = kUntouchedValue;
        request->Radix = kUntouchedValue;
    };
    preset();
    ASSERT_EQ(check(cpu, request.get()), QL_OK) << name;
    const std::wstring expectedName(request.normalizedName());
    ASSERT_FALSE(expectedName.empty()) << name;
    const uint32_t expectedUnit = request->DeviceUnit;
    const uint32_t expectedAddress = request->DeviceAddress;
    const uint32_t expectedRadix = request->Radix;

    preset();
    const QLText deviceTextBefore = request->DeviceText;
    const QLText nameBefore = request->NormalizedName;
    uint32_t result = 0;
    sweep.AtEveryAllocation(
        name, [&] { result = check(cpu, request.get()); },
        [&](bool failed, uint64_t n) {
            if (failed) {
                EXPECT_EQ(result, ERR_DEVICE_NAME) << name << ", allocation " << n;
                EXPECT_TRUE(SameObject(request->NormalizedName, nameBefore))
                    << name << ", allocation " << n;
                EXPECT_EQ(request->Radix, kUntouchedValue) << name << ", allocation " << n;
                EXPECT_TRUE(request->DeviceUnit == kUntouchedValue ||
                            request->DeviceUnit == expectedUnit)
                    << name << ", allocation " << n;
                EXPECT_TRUE(request->DeviceAddress == kUntouchedValue ||
                            request->DeviceAddress == expectedAddress)
                    << name << ", allocation " << n;
            } else {
                EXPECT_EQ(result, QL_OK) << name << ", allocation " << n;
                EXPECT_EQ(request.normalizedName(), expectedName) << name << ", allocation " << n;
                EXPECT_EQ(request->Radix, expectedRadix) << name << ", allocation " << n;
                EXPECT_EQ(request->DeviceUnit, expectedUnit) << name << ", allocation " << n;
                EXPECT_EQ(request->DeviceAddress, expectedAddress) << name << ", allocation " << n;
            }
            EXPECT_EQ(request->Points, -1) << name << ", allocation " << n;
            EXPECT_TRUE(SameObject(request->DeviceText, deviceTextBefore))
                << name << ", allocation " << n;
            preset();
        });
}

// The size check works on a copy of its own of the caller's text.
void SweepSizeCheck(OperationAllocationFault& sweep, QLCommunicationCPU* cpu,
                    const std::wstring& designation) {
    const qltext::Text sized(designation);
    const QLText sizedBefore = *sized.get();
    DevCode out{};
    Preset(out);
    const uint32_t expectedResult = DeviceSizeCheckConvert(cpu, sized.get(), &out);
    const DevCode expected = out;
    DevCode untouched{};
    Preset(untouched);
    const std::string name = "DeviceSizeCheckConvert " + ::testing::PrintToString(designation);
    uint32_t result = 0;
    sweep.AtEveryAllocation(
        name,
        [&] {
            Preset(out);
            result = DeviceSizeCheckConvert(cpu, sized.get(), &out);
        },
        [&](bool failed, uint64_t n) {
            if (failed) {
                EXPECT_EQ(result, ERR_DEVICE_NAME) << name << ", allocation " << n;
                EXPECT_TRUE(SameBytes(out, untouched)) << name << ", allocation " << n;
            } else {
                EXPECT_EQ(result, expectedResult) << name << ", allocation " << n;
                EXPECT_TRUE(SameBytes(out, expected)) << name << ", allocation " << n;
            }
            EXPECT_TRUE(SameObject(*sized.get(), sizedBefore)) << name << ", allocation " << n;
        });
}

void AnswerD100(FakeState& gen) {
    gen.edevAnswer.DeviceCode = 0x20;
    gen.edevAnswer.DeviceNumber = 100;
    gen.textAnswerLength = 4;
    std::memcpy(gen.textAnswer, L"D100", 4 * sizeof(wchar_t));
}

// A block-addressed text, whose block the shipped object refuses after
// converting its number (ERR_BLOCK_NUMBER), too long for the working texts
// that live inside the object and on the stack (a device part of 108
// characters, a block number of 51 digits), so that their copies go to the
// heap.
std::wstring LongBlockText() {
    return L"ER" + std::wstring(50, L'0') + L"0\\R" + std::wstring(50, L'0') + L"10";
}

TEST_F(OperationAllocationFault, ConversionsFailWithoutExceptionOrLeak) {
    QLCommunicationCPU* cpu = OpenedCpu();
    AnswerD100(fakes.wktr.State());
    const std::wstring longBlockText = LongBlockText();
    for (uint32_t type : {0u, 1u, 10u, 11u}) {
        SweepTextConversion(*this, cpu, "DeviceConvert", DeviceConvert, type, longBlockText.c_str(),
                            1);
    }
    for (uint32_t type : {0u, 10u}) {
        SweepTextConversion(*this, cpu, "DeviceConvertEX", DeviceConvertEX, type,
                            longBlockText.c_str(), 1);
    }
    SweepSizeCheck(*this, cpu, longBlockText);

    // The record to text: the text is the caller's, empty, and grows
    // through its own allocator; when that fails it stays as it was.
    qltext::Text back(&kCountedHostAllocator);
    EdevCode edev{};
    qltext::ConvertCall edevToText(kConvertEdevcodeToText, back.get(), &edev);
    uint32_t result = 0;
    AtEveryAllocation(
        "DeviceConvert type 3", [&] { result = DeviceConvert(cpu, edevToText.get()); },
        [&](bool failed, uint64_t n) {
            if (failed) {
                EXPECT_EQ(result, ERR_DEVICE_NAME) << "allocation " << n;
                EXPECT_EQ(back.get()->Data, nullptr) << "allocation " << n;
            } else {
                EXPECT_EQ(result, QL_OK) << "allocation " << n;
                EXPECT_EQ(back, L"D100") << "allocation " << n;
            }
            qltext::Release(*back.get());
        });

    for (const auto& named : kChecks) {
        SweepCheckConversion(*this, cpu, named.first, named.second, L"3\tU3\\G10");
    }
}

// Texts of ordinary length (a split number, a short block-addressed text)
// work in the object's own room and on the stack; the types that
// DeviceConvertEX does not know convert nothing at all.
TEST_F(OperationAllocationFault, TextsOfOrdinaryLengthAllocateNothing) {
    QLCommunicationCPU* cpu = OpenedCpu();
    AnswerD100(fakes.wktr.State());
    for (const wchar_t* designation : {L"3\tD100", L"ER0\\R10"}) {
        for (uint32_t type : {0u, 1u, 10u, 11u}) {
            ConvertsWithoutAllocation(cpu, "DeviceConvert", DeviceConvert, type, designation);
            ConvertsWithoutAllocation(cpu, "DeviceConvertEX", DeviceConvertEX, type, designation);
        }
        const qltext::Text sized(designation);
        DevCode out{};
        AllocatesNothing("DeviceSizeCheckConvert " +
                             ::testing::PrintToString(std::wstring(designation)),
                         [&] { DeviceSizeCheckConvert(cpu, sized.get(), &out); });
    }
}

// An object with extended file register blocks, so that the rewrite runs to
// its end: the block and number copies and the linear form allocate when
// they are too long for the stack, the assignment of the linear form when
// it outgrows the text. Each failure is ERR_DEVICE_NAME with the text as it
// was.
class FileRegisterCpu final : public QLCommunicationCPUKTR {
public:
    FileRegisterCpu() {
        extendedFileRegisterBlocks_ = 2;
        extendedFileRegisterPoints_ = 65536;
    }
};

TEST_F(OperationAllocationFault, ExtendedFileRegisterRewriteFailsAsDeviceName) {
    FileRegisterCpu cpu;
    const std::vector<uint8_t> list = qltest::ParameterList({});
    cpu.DeviceCheckTableMake2(list.data(), qltest::kCpuCodeWKTR);
    fakes.wktr.State().edevAnswer = EdevCode{0x9C, 0, 32868, 0, 0, 0, 0, 0};

    // In place, on a text of the caller's: the rewrite is the only output.
    // Long texts: a block and a number of 33 digits, a linear form of 68
    // characters. Short ones, whose working copies lie on the stack and
    // whose linear form fits in the text, allocate nothing.
    const std::wstring zeros(32, L'0');
    const std::wstring longSuffix = L"." + std::wstring(60, L'5');
    const std::pair<std::wstring, std::wstring> rewrites[] = {
        {L"ER" + zeros + L"1\\R" + zeros + L"100", L"ZR32868"},
        {L"ER1\\R100" + longSuffix, L"ZR32868" + longSuffix}};
    for (const auto& rewrite : rewrites) {
        const wchar_t* const designation = rewrite.first.c_str();
        const wchar_t* const linear = rewrite.second.c_str();
        qltext::Text text(designation);
        const QLText before = *text.get();
        int32_t points = 10;
        uint32_t result = 0;
        const std::string name =
            "ExtendedFileRegisterConvert " + ::testing::PrintToString(std::wstring(designation));
        AtEveryAllocation(
            name, [&] { result = cpu.ExtendedFileRegisterConvert(text.get(), &points); },
            [&](bool failed, uint64_t n) {
                if (failed) {
                    EXPECT_EQ(result, ERR_DEVICE_NAME) << name << ", allocation " << n;
                    EXPECT_TRUE(SameObject(*text.get(), before)) << name << ", allocation " << n;
                    EXPECT_EQ(text, designation) << name << ", allocation " << n;
                } else {
                    EXPECT_EQ(result, QL_OK) << name << ", allocation " << n;
                    EXPECT_EQ(text, linear) << name << ", allocation " << n;
                }
                EXPECT_EQ(points, 10) << name << ", allocation " << n;
                text.assign(designation);
            });
    }
    for (const wchar_t* designation : {L"ER1\\R100", L"ER1\\R100.5"}) {
        qltext::Text text(designation);
        int32_t points = 10;
        AllocatesNothing("ExtendedFileRegisterConvert " +
                             ::testing::PrintToString(std::wstring(designation)),
                         [&] { cpu.ExtendedFileRegisterConvert(text.get(), &points); });
    }

    // Through the conversions, which rewrite a device part of their own.
    const std::wstring longText = rewrites[0].first;
    for (uint32_t type : {0u, 1u, 10u, 11u}) {
        SweepTextConversion(*this, &cpu, "DeviceConvert", DeviceConvert, type, longText.c_str(), 1);
        ConvertsWithoutAllocation(&cpu, "DeviceConvert", DeviceConvert, type, L"ER1\\R100");
    }
    for (uint32_t type : {0u, 10u}) {
        SweepTextConversion(*this, &cpu, "DeviceConvertEX", DeviceConvertEX, type, longText.c_str(),
                            1);
        ConvertsWithoutAllocation(&cpu, "DeviceConvertEX", DeviceConvertEX, type, L"ER1\\R100");
    }

    // Through the check conversions, whose device part of 100 characters or
    // more takes a block of the object's long-text block, which the
    // conversion's device part shares until the rewrite shortens it.
    const std::wstring checkText = L"ER1\\R" + std::wstring(100, L'0') + L"100";
    for (const auto& named : kChecks) {
        for (const wchar_t* split : {L"", L"5\t"}) {
            SweepCheckConversion(*this, &cpu, named.first, named.second,
                                 std::wstring(split) + checkText);
        }
    }
}

} // namespace

namespace {

// The block's entries are found with the same scan as the device check
// table's: when its array cannot be allocated, the block is still copied
// and the code generator is handed no entries.
TEST_F(OperationAllocationFault, ParameterBlockSetHandsOverNoEntriesWhenTheArrayFails) {
    QLCommunicationCPU* cpu = OpenedCpu();
    const std::vector<uint16_t> words = qltest::ParameterWords({{0x0307, 1, 2}, {0x3401, 7}});
    const int32_t bytes = static_cast<int32_t>(words.size() * 2);
    FakeState& gen = fakes.wktr.State();
    AtEveryAllocation(
        "ParameterBlockSet", [&] { QLCallParameterBlockSet(cpu, words.data(), bytes); },
        [&](bool failed, uint64_t n) {
            EXPECT_EQ(DevicePointTableSizeGet(cpu), static_cast<uint32_t>(bytes))
                << "allocation " << n;
            std::vector<uint8_t> table(static_cast<size_t>(bytes));
            DevicePointTableGet(cpu, table.data());
            EXPECT_EQ(std::memcmp(table.data(), words.data(), table.size()), 0)
                << "allocation " << n;
            EXPECT_EQ(gen.blockCount, failed ? 0u : 2u) << "allocation " << n;
            EXPECT_EQ(gen.blockEntriesNull, failed) << "allocation " << n;
            if (!failed) {
                EXPECT_EQ(gen.blockEntries[1], words.data() + 5) << "allocation " << n;
            }
        });
}

// What an operation answered and wrote, gathered in storage of the
// test's that needs no allocation while the operation runs.
struct Answer {
    uint8_t bytes[2 * kWorkDeviceTableSize];
    size_t size = 0;
    template <typename T>
    void add(const T& part) {
        std::memcpy(bytes + size, &part, sizeof part);
        size += sizeof part;
    }
    bool operator==(const Answer& other) const {
        return size == other.size && std::memcmp(bytes, other.bytes, size) == 0;
    }
};

// Everything else a host calls works in the object's own tables and on the
// caller's memory: none of it allocates, so memory exhaustion cannot change
// an answer. Each call runs with the first allocation failing and must
// reach none, and answers as it does without the fault.
TEST_F(OperationAllocationFault, TableSequenceRadixAndNopOperationsAllocateNothing) {
    QLCommunicationCPU* cpu = OpenedCpu();
    fakes.wktr.State().seqOut = EDevListEntry{9, 8, 7, 6};
    const uint8_t code[4] = {0x12, 0x34, 0x56, 0x78};
    std::memcpy(fakes.wktr.State().mcodeBytes, code, sizeof code);
    std::vector<uint8_t> work(kWorkDeviceTableSize);
    for (size_t i = 0; i < work.size(); ++i) work[i] = static_cast<uint8_t>(i * 7);
    const qltext::Text digits(L"7FFF");

    using Operation = std::pair<const char*, std::function<void(Answer&)>>;
    const Operation operations[] = {
        {"RadixConvert",
         [&](Answer& out) {
             int32_t value = -1;
             out.add(RadixConvert(cpu, *digits.get(), 16, &value));
             out.add(value);
         }},
        {"WorkDeviceTableMake and Read",
         [&](Answer& out) {
             WorkDeviceTableMake(cpu, work.data(), kWorkDeviceTableSize);
             uint8_t back[kWorkDeviceTableSize];
             out.add(WorkDeviceTableRead(cpu, 0, kWorkDeviceTableWords, back));
             out.add(back);
         }},
        {"WorkDeviceConvert",
         [&](Answer& out) {
             EdevCode edev{};
             uint32_t size = 0;
             WorkDeviceConvert(cpu, 3, 10, &edev, &size);
             out.add(edev);
             out.add(size);
         }},
        {"DeviceSequenceConvert",
         [&](Answer& out) {
             uint32_t values[4] = {1, 2, 3, 4};
             out.add(DeviceSequenceConvert(cpu, 5, &values[0], &values[1], &values[2], &values[3],
                                           6, 7));
             out.add(values);
         }},
        {"GetNopCodeData", [&](Answer& out) { out.add(GetNopCodeData(cpu)); }},
        {"DevicePointTable",
         [&](Answer& out) {
             void* address = nullptr;
             uint8_t table[kDevicePointTableDataSize] = {};
             out.add(DevicePointTableSizeGet(cpu));
             out.add(DevicePointTableAddressGet(cpu, &address));
             DevicePointTableGet(cpu, table);
             out.add(table);
         }},
        {"SetCpuData",
         [&](Answer& out) {
             uint8_t answer[kSetCpuDataBlockSize] = {};
             out.add(SetCpuData(cpu, kSetCpuDataSeries, answer));
             out.add(answer);
         }},
        {"DeviceCheckTableMake",
         [&](Answer& out) {
             DeviceCheckTableMake(cpu, 1, 2, 3, 4);
             out.add(DevicePointTableSizeGet(cpu));
         }},
    };
    for (const Operation& operation : operations) {
        Answer expected;
        operation.second(expected);
        Answer answered;
        {
            CountingScope scope(1);
            operation.second(answered);
            EXPECT_FALSE(InjectedFailure()) << operation.first << " allocated";
        }
        EXPECT_TRUE(answered == expected) << operation.first;
    }
}

// DeleteCPU allocates nothing, so it cannot fail for want of memory, and
// it releases every block the factory and the operations made.
TEST_F(OperationAllocationFault, DeleteCpuAllocatesNothingAndReleasesAll) {
    const std::vector<uint8_t> list =
        qltest::ParameterList(qltest::ParameterWords({{0x0307, 1, 2}}));
    CountingScope scope;
    QLCommunicationCPU* cpu = CommunicationCPUKTR();
    ASSERT_NE(cpu, nullptr);
    DeviceCheckTableMake2(cpu, list.data(), qltest::kCpuCodeWKTR);
    const uint64_t made = qlalloc::CountedAllocations();
    DeleteCPU(cpu);
    EXPECT_GT(made, 0u);
    EXPECT_EQ(qlalloc::CountedAllocations(), made);
    EXPECT_EQ(LiveAllocations(), 0);
}

} // namespace
