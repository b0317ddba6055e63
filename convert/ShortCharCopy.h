// Copies and clears of the few characters that a code generator's buffer
// takes (fewer than kDeviceTextBufferChars), in fixed-size pieces of 16
// bytes or less: the last piece ends where the characters end and may
// overlap the one before it. A few moves, where a copy of a size known
// only at run time is a loop or a call; a longer text goes to the C
// library's copy.
#ifndef QLCPU_CONVERT_SHORTCHARCOPY_H
#define QLCPU_CONVERT_SHORTCHARCOPY_H

#include <cstddef>
#include <cstring>

namespace ql::convert {

namespace detail {

constexpr std::size_t kPieceBytes = 16;
// Beyond four pieces the C library's copy costs less than the pieces.
constexpr std::size_t kLongCopyBytes = 4 * kPieceBytes;

// The `bytes` (at least `Piece`, fewer than twice that) from `from` to
// `to`: the first and the last `Piece` of them.
template <std::size_t Piece>
inline void CopyTwoPieces(unsigned char* to, const unsigned char* from, std::size_t bytes) {
    unsigned char first[Piece];
    unsigned char last[Piece];
    std::memcpy(first, from, Piece);
    std::memcpy(last, from + bytes - Piece, Piece);
    std::memcpy(to, first, Piece);
    std::memcpy(to + bytes - Piece, last, Piece);
}

} // namespace detail

// The `count` characters at `from` into `to`; the two do not overlap.
inline void CopyShortChars(wchar_t* to, const wchar_t* from, std::size_t count) {
    using detail::kLongCopyBytes;
    using detail::kPieceBytes;
    unsigned char* const out = reinterpret_cast<unsigned char*>(to);
    const unsigned char* const in = reinterpret_cast<const unsigned char*>(from);
    const std::size_t bytes = count * sizeof(wchar_t);
    if (bytes > kLongCopyBytes) {
        std::memcpy(out, in, bytes);
        return;
    }
    if (bytes >= kPieceBytes) {
        for (std::size_t at = 0; at + kPieceBytes < bytes; at += kPieceBytes) {
            std::memcpy(out + at, in + at, kPieceBytes);
        }
        std::memcpy(out + bytes - kPieceBytes, in + bytes - kPieceBytes, kPieceBytes);
    } else if (bytes >= 8) {
        detail::CopyTwoPieces<8>(out, in, bytes);
    } else if (bytes >= 4) {
        detail::CopyTwoPieces<4>(out, in, bytes);
    } else if (bytes >= 2) {
        detail::CopyTwoPieces<2>(out, in, bytes);
    }
}

// Zeros over the `count` characters at `to`, of a buffer of at least 16
// bytes that holds zeros behind them: the first 16 bytes may be cleared
// whatever `count` is.
inline void ClearShortChars(wchar_t* to, std::size_t count) {
    using detail::kLongCopyBytes;
    using detail::kPieceBytes;
    static constexpr unsigned char kZeros[kPieceBytes] = {};
    unsigned char* const out = reinterpret_cast<unsigned char*>(to);
    const std::size_t bytes = count * sizeof(wchar_t);
    if (bytes > kLongCopyBytes) {
        std::memset(out, 0, bytes);
        return;
    }
    std::memcpy(out, kZeros, kPieceBytes);
    if (bytes > kPieceBytes) {
        for (std::size_t at = kPieceBytes; at + kPieceBytes < bytes; at += kPieceBytes) {
            std::memcpy(out + at, kZeros, kPieceBytes);
        }
        std::memcpy(out + bytes - kPieceBytes, kZeros, kPieceBytes);
    }
}

} // namespace ql::convert

#endif
