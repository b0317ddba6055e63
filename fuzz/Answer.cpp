// The answer digest: 64-bit FNV-1a over the recorded bytes.
#include "Answer.h"

namespace qlfuzz {

namespace {

constexpr uint64_t kOffsetBasis = 0xCBF29CE484222325u;
constexpr uint64_t kPrime = 0x100000001B3u;

uint64_t g_answer = kOffsetBasis;

} // namespace

void BeginAnswer() { g_answer = kOffsetBasis; }

void Record(const void* bytes, size_t size) {
    const auto* at = static_cast<const uint8_t*>(bytes);
    for (size_t i = 0; i < size; ++i) {
        g_answer = (g_answer ^ at[i]) * kPrime;
    }
}

uint64_t Answer() { return g_answer; }

} // namespace qlfuzz
