// The failure of a fuzz check: see FuzzCheck.h.
#include "FuzzCheck.h"

#include <cstdio>
#include <cstdlib>

namespace qlfuzz {

void Fail(const char* file, int line, const char* condition) {
    std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, condition);
    std::fflush(stderr);
    std::abort();
}

} // namespace qlfuzz
