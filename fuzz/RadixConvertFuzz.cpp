// RadixConvert: any text, any radix. Radix 10 and 16 are held against a
// model for texts of ASCII characters.
#include <cstdint>
#include <cwctype>

#include "ConvertFuzz.h"

namespace {

bool IsDigitOf(wchar_t c, int32_t radix) {
    if (c >= L'0' && c <= L'9') return true;
    return radix != 10 && ((c >= L'A' && c <= L'F') || (c >= L'a' && c <= L'f'));
}

bool AllAscii(const std::wstring& text) {
    for (wchar_t c : text) {
        if (static_cast<uint32_t>(c) > 0x7F) return false;
    }
    return true;
}

// What the conversion gives for a text of digits of the radix.
int32_t Model(const std::wstring& text, int32_t radix) {
    uint64_t value = 0;
    for (wchar_t c : text) {
        const uint32_t digit = c <= L'9' ? c - L'0' : (c | 0x20) - L'a' + 10;
        value = value * static_cast<uint32_t>(radix) + digit;
        if (value > INT32_MAX) return INT32_MAX;
    }
    return static_cast<int32_t>(value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace qlfuzz;
    Input input(data, size);
    Session session(input);
    static const int32_t radices[] = {10, 16, 8, 2, 0, 1, 36, 37, -1, -16, INT32_MIN, INT32_MAX};
    const uint8_t choice = input.Byte();
    const int32_t radix = choice < 0xF0 ? radices[choice % (sizeof radices / sizeof radices[0])]
                                        : static_cast<int32_t>(input.Dword());
    const std::wstring text = input.Text(input.Byte() >= 0xF0);
    const qltext::Text textObject(text);
    const QLText textObjectBefore = textObject.raw();
    int32_t value = INT32_MIN + 5;

    const uint32_t result = RadixConvert(session.Cpu(), textObject.raw(), radix, &value);
    Record(result);
    Record(static_cast<uint32_t>(value));

    // The text passed by value stays the caller's, characters included.
    FUZZ_CHECK(std::memcmp(textObject.get(), &textObjectBefore, sizeof textObjectBefore) == 0);
    FUZZ_CHECK(textObject == text);

    FUZZ_CHECK(result == QL_OK || result == ERR_DEVICE_NAME || result == ERR_DEVICE_NUMBER);
    FUZZ_CHECK(result == QL_OK || value == INT32_MIN + 5);
    if (text.empty()) FUZZ_CHECK(result == ERR_DEVICE_NAME);
    if (result == QL_OK) FUZZ_CHECK(value >= 0);
    if (AllAscii(text) && !text.empty()) {
        size_t bad = 0;
        while (bad < text.size() && IsDigitOf(text[bad], radix)) ++bad;
        const uint32_t expected = bad == 0            ? ERR_DEVICE_NAME
                                  : bad < text.size() ? ERR_DEVICE_NUMBER
                                                      : QL_OK;
        // A radix the standard conversion does not take (outside 2 to 36)
        // may refuse a text that passed the digit tests.
        const bool usableRadix = radix >= 2 && radix <= 36;
        FUZZ_CHECK(result == expected ||
                   (!usableRadix && expected == QL_OK && result == ERR_DEVICE_NUMBER));
        if (expected == QL_OK && (radix == 10 || radix == 16))
            FUZZ_CHECK(value == Model(text, radix));
    }
    return 0;
}
