// DeviceConvert: every request type, device text of every form, a null
// record now and then.
#include "ConvertFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qlfuzz::Input input(data, size);
    qlfuzz::FuzzConvert(input, false);
    return 0;
}
