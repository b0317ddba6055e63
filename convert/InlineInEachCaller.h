// Marks a shared path that is to be inlined into each of its callers,
// whatever its size: the steps of a family of conversions, whose rule set
// is a constant in each caller, so that each caller keeps only the steps
// its rules run.
#ifndef QLCPU_CONVERT_INLINEINEACHCALLER_H
#define QLCPU_CONVERT_INLINEINEACHCALLER_H

#if defined(__GNUC__) || defined(__clang__)
#define QL_INLINE_IN_EACH_CALLER inline __attribute__((always_inline))
#else
#define QL_INLINE_IN_EACH_CALLER inline
#endif

#endif
