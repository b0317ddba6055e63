// Regression inputs of fuzz_extended_file_register: see RegressionTest.h.
#include "RegressionTest.h"

// ER1\R15 in 2 blocks of 65536 points: ZR32783.
// sha1 ba43c1929d64fdb23d7fe329aabdc590461c2b9c
QLFUZZ_REGRESSION(ExtendedFileRegisterRegression, RewrittenToLinearForm, 0xeb67ee02fe93a356u,
    0x00, 0x02, 0x08, 0x00, 0x01, 0x03, 0x00, 0x02)

// ER2\R15 with 2 blocks: refused.
// sha1 7760707db4f5cfb5ed9e5432c3b8ce6510b84b04
QLFUZZ_REGRESSION(ExtendedFileRegisterRegression, BlockBeyondTheRegister, 0x2be5a11c5d84f2beu,
    0x00, 0x02, 0x08, 0x00, 0x02, 0x03, 0x00, 0x02)

// ER1\R32767 for 3 points: cut to 1.
// sha1 1ea39f76d0badb097350ca3f0a9628b95b427707
QLFUZZ_REGRESSION(ExtendedFileRegisterRegression, PointsBeyondTheBlock, 0xd83e1664385c303cu,
    0x00, 0x02, 0x08, 0x00, 0x01, 0x04, 0x00, 0x03)

// ER1\R32768: not within the block.
// sha1 ef8c371754ec0243ccf28668061e898ba45123ee
QLFUZZ_REGRESSION(ExtendedFileRegisterRegression, NumberBeyondTheBlock, 0x22b75fa267442b2cu,
    0x00, 0x02, 0x08, 0x00, 0x01, 0x05, 0x00, 0x02)

// Block 2147483647 of 2147483647: the total needs 64 bits.
// sha1 c9d5e784bd72b841001fb6e764b3fbe76f114ac9
QLFUZZ_REGRESSION(ExtendedFileRegisterRegression, TotalBeyond32Bits, 0x3cc5f55241ce4d11u,
    0x00, 0x0B, 0x0B, 0x00, 0x08, 0x04, 0x00, 0x02)

// ER1\R15.5: the suffix follows the linear form.
// sha1 fdbdb491bd34965008e0efaf8119748c40391ae4
QLFUZZ_REGRESSION(ExtendedFileRegisterRegression, SuffixKept, 0xd502c9e2cb36134bu,
    0x00, 0x02, 0x08, 0x00, 0x01, 0x03, 0x03, 0x02)

// ER1\R15\R1.
// sha1 31962efdb38841908a73296b09f06d005e8b49a6
QLFUZZ_REGRESSION(ExtendedFileRegisterRegression, SecondBackslash, 0xa30b2a20b8516a57u,
    0x00, 0x02, 0x08, 0x00, 0x01, 0x03, 0x0A, 0x02)

// ER1\15: refused.
// sha1 255e7a596d6400d5e134afb286cd17cd7aa87e14
QLFUZZ_REGRESSION(ExtendedFileRegisterRegression, NumberWithoutItsR, 0xb8a2d4114a3e4659u,
    0x00, 0x02, 0x08, 0x08, 0x01, 0x03, 0x00, 0x02)

// ER1\R, 92 zeros and 15: 99 characters.
// sha1 5289fb0f561a6a502b6d71df44832906b5fbf424
QLFUZZ_REGRESSION(ExtendedFileRegisterRegression, Text99Characters, 0xeb67ee02fe93a356u,
    0x00, 0x02, 0x08, 0x00, 0x01, 0xA3, 0x5C, 0x00, 0x02)

// ER1\R, 93 zeros and 15: 100 characters.
// sha1 3611d0efcf2c73e171fa1bf7b2710771065381d6
QLFUZZ_REGRESSION(ExtendedFileRegisterRegression, Text100Characters, 0xeb67ee02fe93a356u,
    0x00, 0x02, 0x08, 0x00, 0x01, 0xA3, 0x5D, 0x00, 0x02)

// ER1\R15 rewritten, then answered by the hostile generator.
// sha1 c7f8eb49b87a9cf6a477267d747a71982353ea2c
QLFUZZ_REGRESSION(ExtendedFileRegisterRegression, HostileAnswersForTheLinearForm, 0xbcd3e7a62c8c8401u,
    0x01, 0x28, 0x00, 0x00, 0x80, 0x81, 0x82, 0x83, 0x00, 0x80, 0x81, 0x82,
    0x83, 0x00, 0x80, 0x81, 0x82, 0x83, 0x00, 0x80, 0x81, 0x82, 0x83, 0x00,
    0x80, 0x81, 0x82, 0x83, 0x00, 0x80, 0x81, 0x82, 0x83, 0x00, 0x80, 0x81,
    0x82, 0x83, 0x00, 0x80, 0x81, 0x82, 0x83, 0x02, 0x08, 0x00, 0x01, 0x03,
    0x00, 0x02)
