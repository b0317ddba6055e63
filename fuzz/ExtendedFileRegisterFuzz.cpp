// The block-addressed extended file register text "ER<block>\R<number>"
// with extended file register sizes of every range (the module's own
// objects have none, so there every block is refused): the rewrite on its
// own, then the whole conversion of the same text through DeviceConvert and
// DeviceSizeCheckConvert.
#include <string>

#include "ConvertFuzz.h"
#include "FuzzCpu.h"

namespace {

using namespace qlfuzz;

constexpr int64_t kBlockSize = 32768;

int32_t Size(Input& input) {
    static const int32_t sizes[] = {0,     1,     2,     3,      16,        256, 32767,
                                    32768, 65536, 98304, 524288, INT32_MAX, -1};
    const uint8_t choice = input.Byte();
    return choice < 0xE0 ? sizes[choice % (sizeof sizes / sizeof sizes[0])]
                         : static_cast<int32_t>(input.Dword());
}

// A number part: a listed value with its value, or any designation (no
// value known).
struct Number {
    std::wstring text;
    bool known = false;
    int64_t value = 0;
};

Number NumberPart(Input& input) {
    static const wchar_t* const texts[] = {L"0",     L"1",     L"2",      L"15",         L"32767",
                                           L"32768", L"65535", L"131071", L"2147483647", L"00001"};
    static const int64_t values[] = {0, 1, 2, 15, 32767, 32768, 65535, 131071, 2147483647, 1};
    const uint8_t choice = input.Byte();
    Number number;
    if (choice < 0xC0) {
        const size_t index = choice % (sizeof values / sizeof values[0]);
        number.text = texts[index];
        number.known = true;
        number.value = values[index];
        // Leading zeros now and then, up to the 99 and 100 character limits.
        if (choice >= 0xA0) number.text.insert(0, static_cast<size_t>(input.Byte() % 100), L'0');
    } else if (choice < 0xE0) {
        number.text = std::to_wstring(input.Dword());
    } else {
        number.text = input.Designation();
    }
    return number;
}

std::wstring Suffix(Input& input) {
    static const wchar_t* const suffixes[] = {L"",   L"",    L"",  L".5", L".F",  L"Z1",
                                              L"SZ", L"SZ2", L".", L"Z",  L"\\R1"};
    return suffixes[input.Byte() % (sizeof suffixes / sizeof suffixes[0])];
}

// The text, and when it is of the plain form (listed numbers, a known
// suffix) the block, number and suffix it was made of.
struct RegisterText {
    std::wstring text;
    bool plain = false;
    int64_t block = 0;
    int64_t number = 0;
    std::wstring suffix;
};

RegisterText MakeText(Input& input) {
    RegisterText made;
    const uint8_t shape = input.Byte();
    if ((shape & 7) == 7) {
        made.text = input.Designation();
        return made;
    }
    const Number block = NumberPart(input);
    const Number number = NumberPart(input);
    made.suffix = Suffix(input);
    const bool numberPrefix = (shape & 8) == 0;
    made.text =
        L"ER" + block.text + L"\\" + (numberPrefix ? L"R" : L"") + number.text + made.suffix;
    made.plain = block.known && number.known && numberPrefix;
    made.block = block.value;
    made.number = number.value;
    return made;
}

// What the rewrite answers for a plain text, and the point count it
// leaves: the block must be one of the object's, the total inside the
// extended file register, the points fit in it, the number inside its
// block and the points fit in the block, tested in this order. The sums are
// formed without wrapping.
struct Expected {
    uint32_t result;
    int32_t points;
};

Expected Model(const RegisterText& made, int32_t blocks, int32_t registerPoints, int32_t points) {
    if (made.block >= blocks) return {ERR_BLOCK_NUMBER, points};
    // A second backslash is no suffix: the number has a character that is
    // not a digit.
    if (made.suffix.find(L'\\') != std::wstring::npos) return {ERR_DEVICE_NUMBER, points};
    const int64_t total = made.block * kBlockSize + made.number;
    if (total >= registerPoints) return {ERR_DEVICE_NUMBER, points};
    if (points + total > registerPoints) {
        return {ERR_DEVICE_POINTS, static_cast<int32_t>(registerPoints - total)};
    }
    if (made.number > kBlockSize - 1) return {ERR_DEVICE_NUMBER, points};
    if (points + made.number > kBlockSize) {
        return {ERR_DEVICE_POINTS, static_cast<int32_t>(kBlockSize - made.number)};
    }
    return {QL_OK, points};
}

// ExtendedFileRegisterConvert on a copy of the text.
uint32_t Rewrite(FuzzCpu& cpu, const RegisterText& made, int32_t blocks, int32_t registerPoints,
                 int32_t points) {
    qltext::Text text(made.text);
    const int32_t pointsBefore = points;
    const uint32_t result = cpu.ExtendedFileRegisterConvert(text.get(), &points);
    Record(result);
    Record(text.str());
    Record(static_cast<uint32_t>(points));

    FUZZ_CHECK(IsConversionResult(result));
    if (result != QL_OK) FUZZ_CHECK(text == made.text);
    if (result == ERR_DEVICE_POINTS) {
        FUZZ_CHECK(points >= 1 && points < pointsBefore);
    } else {
        FUZZ_CHECK(points == pointsBefore);
    }
    if (result == QL_OK && text != made.text) FUZZ_CHECK(text.view().substr(0, 2) == L"ZR");
    if (!made.plain) return result;

    // A plain text: its block and number decide.
    const Expected expected = Model(made, blocks, registerPoints, pointsBefore);
    FUZZ_RELATION("the rewrite of a plain text answers as the model", result == expected.result);
    FUZZ_RELATION("the rewrite of a plain text leaves the model's points",
                  points == expected.points);
    if (result == QL_OK) {
        const int64_t total = made.block * kBlockSize + made.number;
        FUZZ_CHECK(text == L"ZR" + std::to_wstring(total) + made.suffix);
    }
    return result;
}

// The whole text conversion, which rewrites first: a refusal of the rewrite
// is the conversion's answer.
void Convert(FuzzCpu& cpu, const RegisterText& made, int32_t points, uint32_t rewriteResult) {
    qltext::Text text(made.text);
    EdevCode edev;
    std::memset(&edev, kUntouched, sizeof edev);
    int32_t requested = points;
    uint32_t deviceUnit = 0xA5A5A5A5u;
    uint32_t deviceAddress = 0xA5A5A5A5u;
    void* parameters[6] = {reinterpret_cast<void*>(uintptr_t{0xDEAD}),
                           text.get(),
                           &edev,
                           &requested,
                           &deviceUnit,
                           &deviceAddress};
    ConvertRequest request{kConvertTextToEdevcode, parameters};
    const uint32_t result = cpu.DeviceConvert(&request);
    Record(result);
    Record(&edev, sizeof edev);
    Record(static_cast<uint32_t>(requested));

    FUZZ_CHECK(IsConversionResult(result));
    FUZZ_CHECK(text == made.text);
    // A text that is its own device part is rewritten whole, first: a
    // refusal of the rewrite is the conversion's answer.
    if (IsItsOwnDevicePart(made.text) && rewriteResult != QL_OK) {
        FUZZ_RELATION("a conversion answers its rewrite's refusal", result == rewriteResult);
    }

    qltext::Text sizeText(made.text);
    uint8_t area[sizeof(DevCode)];
    std::memset(area, kUntouched, sizeof area);
    const uint32_t sizeResult =
        cpu.DeviceSizeCheckConvert(sizeText.get(), reinterpret_cast<DevCode*>(area));
    Record(sizeResult);
    Record(area, sizeof area);
    FUZZ_CHECK(IsConversionResult(sizeResult) && sizeResult != ERR_DEVICE_POINTS);
    FUZZ_CHECK(sizeText == made.text);
    // The size check rewrites the whole text first, with no points.
    qltext::Text rewritten(made.text);
    int32_t noPoints = 0;
    const uint32_t rewriteAtZero = cpu.ExtendedFileRegisterConvert(rewritten.get(), &noPoints);
    if (rewriteAtZero != QL_OK) {
        FUZZ_RELATION("the size check answers its rewrite's refusal", sizeResult == rewriteAtZero);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input input(data, size);
    Session session(input, NewFuzzCpu);
    FuzzCpu& cpu = AsFuzzCpu(session.Cpu());
    const int32_t blocks = Size(input);
    const int32_t registerPoints = Size(input);
    cpu.SetExtendedFileRegister(blocks, registerPoints);
    const RegisterText made = MakeText(input);
    const int32_t points = PointCount(input);

    const uint32_t rewriteResult = Rewrite(cpu, made, blocks, registerPoints, points);
    Convert(cpu, made, points, rewriteResult);
    return 0;
}
