// Heap allocations of the whole process, counted: the operator new calls
// that tests/support/CountingAllocator.cpp counts (the module's and the
// code generator's C++ heap use them) and the allocations of a text
// allocator over malloc for the texts that a host hands to the module.
#ifndef QLCPU_BENCH_ALLOCATIONCOUNT_H
#define QLCPU_BENCH_ALLOCATIONCOUNT_H

#include <cstdint>

#include "qlcpu_ktr/QLText.h"

namespace qlbench {

// operator new calls (every form) and CountingHostAllocator() allocations
// of the whole process so far.
uint64_t Allocations();

// A host's text allocator over malloc and free whose allocations count in
// Allocations(): the module grows a host's text only through it.
const QLTextAllocator* CountingHostAllocator();

// Allocations made while it lived.
class AllocationScope {
public:
    AllocationScope() : start_(Allocations()) {}
    uint64_t count() const { return Allocations() - start_; }

private:
    uint64_t start_;
};

} // namespace qlbench

#endif
