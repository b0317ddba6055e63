// The buffer that carries device text to the code generator's
// "ChangeTextToEdevcode" and "ChangeTextToDevcode": at most 99 characters
// and their terminating zero in 100 characters.
#ifndef QLCPU_CONVERT_DEVICETEXTBUFFER_H
#define QLCPU_CONVERT_DEVICETEXTBUFFER_H

#include <cstring>
#include <string_view>

#include "convert/ShortCharCopy.h"
#include "qlcpu_ktr/QLCodeGenerator.h"

namespace ql::convert {

class DeviceTextBuffer {
public:
    // The length limit of the conversions: a text of 100 characters or more
    // does not fit.
    static constexpr bool Fits(std::wstring_view text) {
        return text.size() < kDeviceTextBufferChars;
    }

    // Copies a text that fits with its terminating zero. The characters
    // after the zero are not written: a code generator reads the text up to
    // its zero.
    void Fill(std::wstring_view text) {
        CopyShortChars(chars_, text.data(), text.size());
        chars_[text.size()] = L'\0';
    }

    const wchar_t* chars() const { return chars_; }

private:
    wchar_t chars_[kDeviceTextBufferChars];
};

} // namespace ql::convert

#endif
