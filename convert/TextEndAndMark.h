// The length of a zero-terminated text and where a mark character first
// appears in it, found together. A short text is scanned here, one test for
// each character: only the end and the mark (and the two characters that
// share their bits) stop the scan. Past the first kInlineScanChars
// characters of a stretch the C library's (vectorised) searches take over,
// so that a long text costs what they cost. No character behind the
// terminating zero is read.
#ifndef QLCPU_CONVERT_TEXTENDANDMARK_H
#define QLCPU_CONVERT_TEXTENDANDMARK_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "convert/KeptOutOfLine.h"

namespace ql::convert {

// Characters scanned here before the C library's searches take over.
constexpr std::size_t kInlineScanChars = 16;

struct TextEndAndMark {
    std::size_t length; // characters before the terminating zero
    std::size_t mark;   // the first mark's position, npos for none
};

namespace detail {

// Characters whose bits lie within `Mark`'s: the zero, the mark and the
// characters that share their bits with it.
template <wchar_t Mark>
constexpr bool MayBeZeroOrMark(wchar_t c) {
    constexpr uint32_t kOtherBits = ~static_cast<uint32_t>(Mark);
    return (static_cast<uint32_t>(c) & kOtherBits) == 0;
}

// The position of the first character among the first kInlineScanChars
// for which `stops` holds, kInlineScanChars for none. Every character
// before it is read, none behind it.
template <typename Stops, std::size_t... Index>
inline std::size_t FirstStop(const wchar_t* text, Stops stops, std::index_sequence<Index...>) {
    std::size_t first = kInlineScanChars;
    static_cast<void>(((stops(text[Index]) ? (first = Index, true) : false) || ...));
    return first;
}

template <typename Stops>
inline std::size_t FirstStop(const wchar_t* text, Stops stops) {
    return FirstStop(text, stops, std::make_index_sequence<kInlineScanChars>());
}

// The length of the zero-terminated text.
inline std::size_t LengthOf(const wchar_t* text) {
    const std::size_t end = FirstStop(text, [](wchar_t c) { return c == L'\0'; });
    if (end != kInlineScanChars) {
        return end;
    }
    return kInlineScanChars + std::char_traits<wchar_t>::length(text + kInlineScanChars);
}

} // namespace detail

// Past the inline scan: the text from `rest` on has the C library's
// searches, the mark only when none came before. Out of line, so that the
// scan itself needs no registers of its own.
template <wchar_t Mark>
QL_KEPT_OUT_OF_LINE TextEndAndMark FindEndAndMarkFrom(const wchar_t* text, std::size_t rest) {
    const std::wstring_view tail(text + rest, std::char_traits<wchar_t>::length(text + rest));
    const std::size_t mark = tail.find(Mark);
    return TextEndAndMark{rest + tail.size(), mark == std::wstring_view::npos ? mark : rest + mark};
}

// Kept out of line: taken into a conversion, the scan costs it more in
// registers than the call.
template <wchar_t Mark>
QL_KEPT_OUT_OF_LINE TextEndAndMark FindEndAndMark(const wchar_t* text) {
    std::size_t start = 0; // no zero and no mark before it
    for (;;) {
        const std::size_t stop =
            start + detail::FirstStop(text + start, detail::MayBeZeroOrMark<Mark>);
        if (stop == start + kInlineScanChars) {
            return FindEndAndMarkFrom<Mark>(text, stop);
        }
        const wchar_t c = text[stop];
        if (c == L'\0') {
            return TextEndAndMark{stop, std::wstring_view::npos};
        }
        if (c == Mark) {
            return TextEndAndMark{stop + 1 + detail::LengthOf(text + stop + 1), stop};
        }
        start = stop + 1;
    }
}

} // namespace ql::convert

#endif
