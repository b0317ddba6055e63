// The replay of one regression input: see RegressionTest.h.
#include "RegressionTest.h"

#include <vector>

#include "Answer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// Weak, so a target without this function still links; its address is then null.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) __attribute__((weak));

namespace qlfuzz {

uint64_t Replay(std::initializer_list<uint8_t> bytes) {
    static const bool setUp = [] {
        // Runs on the first Replay only, before any input. Both arguments are null here, so a
        // target's initializer must not read through them.
        if (LLVMFuzzerInitialize != nullptr) LLVMFuzzerInitialize(nullptr, nullptr);
        return true;
    }();
    (void)setUp;
    const std::vector<uint8_t> input(bytes);
    BeginAnswer();
    LLVMFuzzerTestOneInput(input.data(), input.size());
    return Answer();
}

} // namespace qlfuzz
