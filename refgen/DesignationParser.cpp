/*
 * Parses device text into a designation, or into the first error met. The text is measured within
 * a fixed bound, then a Cursor moves over it from left to right while one function per form takes
 * names, numbers and separators. A leading J selects the link form; otherwise a device name is
 * read first, and a separator behind a U number leads on to the module buffer form. Matching is
 * exact, so lower-case letters are not accepted. The value is meaningful only when the error is
 * kNone.
 */
#include "refgen/DesignationParser.h"

#include <string_view>

namespace ql::refgen {
namespace {

constexpr wchar_t kStationSeparator = L'\\';
constexpr wchar_t kLinkPrefix = L'J';
constexpr int kNoDigit = -1;

// The characters of the text up to its zero, or nothing when the zero does
// not come within the first kMaxDesignationChars + 1 characters.
bool MeasureText(const wchar_t* text, std::wstring_view* out) {
    // The bound includes kMaxDesignationChars itself, so a text of exactly that many characters
    // passes when its zero follows. Reading stops at the zero and never goes past it.
    for (std::size_t length = 0; length <= kMaxDesignationChars; ++length) {
        if (text[length] == L'\0') {
            *out = std::wstring_view(text, length);
            return true;
        }
    }
    return false;
}

// Gives 0 to 15 whatever the radix in use; TakeNumber compares the digit with its radix.
int DigitValue(wchar_t c) {
    if (c >= L'0' && c <= L'9') return static_cast<int>(c - L'0');
    if (c >= L'A' && c <= L'F') return static_cast<int>(c - L'A') + 10;
    return kNoDigit;
}

// Holds a view, not a copy, so the caller's text must outlive the cursor.
class Cursor {
public:
    explicit Cursor(std::wstring_view text) : text_(text) {}

    bool AtEnd() const { return position_ == text_.size(); }
    // The zero at the end is no digit, so it also ends the loop in TakeNumber. It cannot be
    // mistaken for a character of the text, which MeasureText cuts at its first zero.
    wchar_t Peek() const { return AtEnd() ? L'\0' : text_[position_]; }
    // Does not check the end: callers skip only characters they have already seen.
    void Skip(std::size_t count) { position_ += count; }
    std::wstring_view Rest() const { return text_.substr(position_); }

    // Takes the character when it is there.
    bool Take(wchar_t c) {
        if (AtEnd() || text_[position_] != c) return false;
        ++position_;
        return true;
    }

    // The longest device name at the cursor, taken; null when none matches.
    const DeviceSpec* TakeDeviceName() {
        const DeviceSpec* best = nullptr;
        std::size_t bestLength = 0;
        const std::wstring_view rest = Rest();
        for (std::size_t i = 0; i < DeviceCount(); ++i) {
            const DeviceSpec& device = Devices()[i];
            const std::wstring_view name(device.Name);
            // Only a strictly longer match replaces the best one, so the result does not depend on
            // the table's order: with names Z and ZR, the text ZR100 gives ZR.
            if (name.size() > bestLength && rest.substr(0, name.size()) == name) {
                best = &device;
                bestLength = name.size();
            }
        }
        Skip(bestLength);
        return best;
    }

    // A number in the radix: at least one digit, at most 32 bits, and no
    // digit of a larger radix right behind it.
    ParseError TakeNumber(unsigned radix, uint32_t* value) {
        const int first = DigitValue(Peek());
        if (first == kNoDigit) return ParseError::kMissingNumber;
        uint64_t number = 0;
        for (int digit = first; digit != kNoDigit; digit = DigitValue(Peek())) {
            // A digit too large for the radix is an error, not the end of the number: "12A" in
            // radix 10 stops at A with kBadDigit instead of yielding 12.
            if (static_cast<unsigned>(digit) >= radix) return ParseError::kBadDigit;
            number = number * radix + static_cast<unsigned>(digit);
            // Checked after each digit, so the 64-bit sum cannot overflow: 4294967295 passes and
            // 4294967296 is refused. The output is written only on success.
            if (number > UINT32_MAX) return ParseError::kNumberTooLarge;
            Skip(1);
        }
        *value = static_cast<uint32_t>(number);
        return ParseError::kNone;
    }

private:
    std::wstring_view text_;
    std::size_t position_ = 0;
};

ParseError ExpectEnd(const Cursor& cursor) {
    return cursor.AtEnd() ? ParseError::kNone : ParseError::kStrayCharacter;
}

// J<network>\<name><number>
ParseError ParseLinkDirect(Cursor& cursor, Designation* out) {
    cursor.Skip(1);
    uint32_t network = 0;
    if (ParseError error = cursor.TakeNumber(10, &network); error != ParseError::kNone) {
        return error;
    }
    // The network number is judged before the separator, so a bad number is reported even when the
    // separator is missing too.
    if (network < kNetworkNumberFirst || network > kNetworkNumberLast) {
        return ParseError::kBadNetworkNumber;
    }
    if (!cursor.Take(kStationSeparator)) {
        return cursor.AtEnd() ? ParseError::kMissingSeparator : ParseError::kStrayCharacter;
    }
    const DeviceSpec* device = cursor.TakeDeviceName();
    if (device == nullptr) return ParseError::kUnknownName;
    if (!device->LinkDirect) return ParseError::kDeviceNotAllowed;
    uint32_t number = 0;
    if (ParseError error = cursor.TakeNumber(device->Radix, &number); error != ParseError::kNone) {
        return error;
    }
    *out = Designation{DesignationForm::kLinkDirect, device, number, network};
    return ExpectEnd(cursor);
}

// \G<number> behind U<module>
ParseError ParseModuleBuffer(Cursor& cursor, uint32_t module, Designation* out) {
    if (module >= kModuleNumberLimit) return ParseError::kBadModuleNumber;
    const DeviceSpec* device = cursor.TakeDeviceName();
    if (device == nullptr) return ParseError::kUnknownName;
    // Compares addresses, which relies on ModuleBufferDevice returning the very entry of the table
    // that TakeDeviceName searches.
    if (device != &ModuleBufferDevice()) return ParseError::kDeviceNotAllowed;
    uint32_t number = 0;
    if (ParseError error = cursor.TakeNumber(device->Radix, &number); error != ParseError::kNone) {
        return error;
    }
    *out = Designation{DesignationForm::kModuleBuffer, device, number, module};
    return ExpectEnd(cursor);
}

// <name><number>, or U<module>\G<number>
ParseError ParseNamed(Cursor& cursor, Designation* out) {
    const DeviceSpec* device = cursor.TakeDeviceName();
    if (device == nullptr) return ParseError::kUnknownName;
    uint32_t number = 0;
    if (ParseError error = cursor.TakeNumber(device->Radix, &number); error != ParseError::kNone) {
        return error;
    }
    // The separator is taken only behind U: "U3\G10" passes on module 3, while "U3" alone stays a
    // plain device. Behind another name a backslash is left for ExpectEnd, which reports a stray
    // character.
    if (device->Code == kExtensionModule && cursor.Take(kStationSeparator)) {
        return ParseModuleBuffer(cursor, number, out);
    }
    const DesignationForm form = device->Code == kCodeFileRegister ? DesignationForm::kFileRegister
                                                                   : DesignationForm::kPlain;
    *out = Designation{form, device, number, 0};
    return ExpectEnd(cursor);
}

} // namespace

ParseResult ParseDesignation(const wchar_t* text, RangeCheck rangeCheck) {
    ParseResult result;
    // 1. Bounded length.
    if (text == nullptr) return {ParseError::kNullText, {}};
    std::wstring_view view;
    if (!MeasureText(text, &view)) return {ParseError::kTooLong, {}};
    if (view.empty()) return {ParseError::kEmpty, {}};

    // 2. The designation's form, by its first character.
    Cursor cursor(view);
    // J is decided here before the device names are searched, so the table's names cannot claim a
    // text that begins with it.
    result.Error = cursor.Peek() == kLinkPrefix ? ParseLinkDirect(cursor, &result.Value)
                                                : ParseNamed(cursor, &result.Value);

    // 3. The device number's range, when asked for.
    if (result.Error == ParseError::kNone && rangeCheck == RangeCheck::kYes &&
        !InRange(result.Value)) {
        result.Error = ParseError::kOutOfRange;
    }
    // The form parsers store their value before checking for trailing characters, and the range
    // check also comes after that; the reset keeps a failed parse from returning a half-valid
    // designation.
    if (result.Error != ParseError::kNone) result.Value = Designation{};
    return result;
}

} // namespace ql::refgen
