// The check of a fuzz target: a wrong answer is reported and aborts the
// process, so that the fuzzer keeps the input.
#ifndef QLCPU_FUZZ_FUZZCHECK_H
#define QLCPU_FUZZ_FUZZCHECK_H

namespace qlfuzz {

[[noreturn]] void Fail(const char* file, int line, const char* condition);

} // namespace qlfuzz

#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) ::qlfuzz::Fail(__FILE__, __LINE__, #condition);                          \
    } while (false)

#endif
