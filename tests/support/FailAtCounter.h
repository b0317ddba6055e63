// A counter of calls that can fail the n-th one: the allocation
// replacements of the fault suites (operator new, malloc) each keep one.
// Constant-initialised, so that an allocation made before main may use it.
#ifndef QLCPU_TESTS_SUPPORT_FAILATCOUNTER_H
#define QLCPU_TESTS_SUPPORT_FAILATCOUNTER_H

#include <atomic>
#include <cstdint>

namespace qlalloc {

class FailAtCounter {
public:
    // Counts calls from zero; with failAt n > 0 the n-th call is to fail,
    // 0 fails none.
    void start(uint64_t failAt) {
        calls_ = 0;
        failed_ = false;
        failAt_ = failAt;
        counting_ = true;
    }
    void stop() { counting_ = false; }

    bool counting() const { return counting_.load(); }
    // Counts one call while started; true when it is the one to fail.
    bool countAndFail() {
        if (!counting_.load()) return false;
        if (++calls_ != failAt_.load()) return false;
        failed_ = true;
        return true;
    }

    // Calls counted since start, the failed one included.
    uint64_t calls() const { return calls_.load(); }
    // Whether the call chosen by failAt was reached (and failed).
    bool failed() const { return failed_.load(); }

private:
    std::atomic<bool> counting_{false};
    std::atomic<uint64_t> calls_{0};
    std::atomic<uint64_t> failAt_{0};
    std::atomic<bool> failed_{false};
};

} // namespace qlalloc

#endif
