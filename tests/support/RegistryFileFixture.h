// Linux: registry files of given bytes, written where the module reads its
// registry and judged whole as a host judges them (platform/RegistryFileCheck.h).
#ifndef QLCPU_TESTS_SUPPORT_REGISTRYFILEFIXTURE_H
#define QLCPU_TESTS_SUPPORT_REGISTRYFILEFIXTURE_H

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/RegistryFileCheck.h"
#include "support/TestSupport.h"

namespace qltest {

// The bytes of one registry file and the judgement they should get.
struct RegistryFileCase {
    const char* what;
    std::string bytes;
    ql::platform::RegistryFileState state;
    std::string detail;
};

class RegistryFileFixture : public ::testing::Test {
protected:
    // Writes each case's bytes as the registry file and expects its state
    // and detail, and no line skipped.
    void ExpectJudgements(std::initializer_list<RegistryFileCase> cases);

    TestRegistry registry;
};

// Text as UTF-16 bytes without a byte-order mark, little- or big-endian.
std::string Utf16Bytes(std::u16string_view text, bool bigEndian = false);
// ASCII text as UTF-16 bytes.
std::string Utf16Bytes(std::string_view ascii, bool bigEndian = false);

} // namespace qltest

#endif
