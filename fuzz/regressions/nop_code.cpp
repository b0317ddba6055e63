// Regression inputs of fuzz_nop_code: see RegressionTest.h.
#include "RegressionTest.h"

// The NOP code asked three times of the hostile generator.
// sha1 7325afe156174b4aa7dd6f217a0ce1e44506f61f
QLFUZZ_REGRESSION(NopCodeRegression, HostileNopCodeAnswers, 0x8f981ca210903505u,
    0x01, 0x08, 0x00, 0x00, 0x00, 0x83, 0x01, 0x02, 0x03, 0x04, 0xA0, 0x03,
    0x00, 0x00, 0x00)

// The default NOP code, then the object opened.
// sha1 6744591679422cf8de98c42a2d32beee12ec3912
QLFUZZ_REGRESSION(NopCodeRegression, UnopenedThenOpened, 0xae5670303168d465u,
    0x08, 0x04, 0x00, 0x03, 0x00, 0x00)
