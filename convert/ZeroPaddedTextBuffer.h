// The buffer that carries device text to "ChangeTextToEdevcode" for the
// conversions without range check, whose code generator is promised zeros
// behind the text up to the buffer's end (kDeviceTextBufferChars). An
// object keeps one from call to call, holding nothing but zeros between
// calls: a text copied in has its zeros behind it already, and only the
// characters it took are zeroed again once the code generator has read it.
#ifndef QLCPU_CONVERT_ZEROPADDEDTEXTBUFFER_H
#define QLCPU_CONVERT_ZEROPADDEDTEXTBUFFER_H

#include <cstddef>
#include <cstring>
#include <string_view>

#include "convert/ShortCharCopy.h"
#include "qlcpu_ktr/QLCodeGenerator.h"

namespace ql::convert {

class ZeroPaddedTextBuffer {
public:
    ZeroPaddedTextBuffer() = default;
    ZeroPaddedTextBuffer(const ZeroPaddedTextBuffer&) = delete;
    ZeroPaddedTextBuffer& operator=(const ZeroPaddedTextBuffer&) = delete;

    // The buffer holding a text that fits (DeviceTextBuffer::Fits), with
    // zeros behind it, for as long as the lease lasts.
    class Lease {
    public:
        Lease(ZeroPaddedTextBuffer& buffer, std::wstring_view text)
                : chars_(buffer.chars_), length_(text.size()) {
            CopyShortChars(chars_, text.data(), length_);
        }
        ~Lease() { ClearShortChars(chars_, length_); }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;

        const wchar_t* chars() const { return chars_; }

    private:
        wchar_t* const chars_;
        const std::size_t length_;
    };

private:
    wchar_t chars_[kDeviceTextBufferChars] = {};
};

} // namespace ql::convert

#endif
