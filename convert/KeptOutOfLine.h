// Marks a short path that stays a function of its own in every caller: a
// step that a large caller's frame would otherwise take in, with its
// registers, for less than the call costs.
#ifndef QLCPU_CONVERT_KEPTOUTOFLINE_H
#define QLCPU_CONVERT_KEPTOUTOFLINE_H

#if defined(__GNUC__) || defined(__clang__)
#define QL_KEPT_OUT_OF_LINE __attribute__((noinline))
#else
#define QL_KEPT_OUT_OF_LINE
#endif

#endif
