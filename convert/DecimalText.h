// A number written in decimal, as the standard "%d" conversion writes it:
// a '-' for a negative value, no leading zeros, "0" for zero.
#ifndef QLCPU_CONVERT_DECIMALTEXT_H
#define QLCPU_CONVERT_DECIMALTEXT_H

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ql::convert {

class DecimalText {
public:
    explicit DecimalText(int64_t value) {
        // The magnitude in unsigned arithmetic: also right for the most
        // negative value.
        const bool negative = value < 0;
        uint64_t magnitude =
            negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
        std::size_t begin = kDigits;
        do {
            chars_[--begin] = static_cast<wchar_t>(L'0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
        if (negative) {
            chars_[--begin] = L'-';
        }
        begin_ = begin;
    }

    std::wstring_view view() const { return std::wstring_view(chars_ + begin_, kDigits - begin_); }

private:
    // 19 digits and a sign hold any 64-bit value.
    static constexpr std::size_t kDigits = 20;
    wchar_t chars_[kDigits];
    std::size_t begin_;
};

} // namespace ql::convert

#endif
