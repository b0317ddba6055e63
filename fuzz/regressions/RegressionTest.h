// Named regression inputs of a fuzz target, bytes inline: chosen seeds that
// reach the paths that matter, and the findings of the long fuzz runs
// (scripts/fuzz.sh --long adds those through add_regression.py). Each test
// runs its input through the target's entry function, whose checks abort on
// a wrong answer; a nonzero pinned answer must also match the input's
// answer (Answer.h), so that a change of any result code, record or text
// that the target records is caught.
#ifndef QLCPU_FUZZ_REGRESSIONS_REGRESSIONTEST_H
#define QLCPU_FUZZ_REGRESSIONS_REGRESSIONTEST_H

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>

namespace qlfuzz {

// Runs the input through the target (set up once) and gives its answer.
uint64_t Replay(std::initializer_list<uint8_t> bytes);

} // namespace qlfuzz

// QLFUZZ_REGRESSION(Suite, Name, pinned answer or 0, bytes...)
#define QLFUZZ_REGRESSION(suite, name, answer, ...)                \
    TEST(suite, name) {                                            \
        const uint64_t replayed = ::qlfuzz::Replay({__VA_ARGS__}); \
        if (uint64_t{answer} != 0) {                               \
            EXPECT_EQ(replayed, uint64_t{answer});                 \
        }                                                          \
    }

#endif
