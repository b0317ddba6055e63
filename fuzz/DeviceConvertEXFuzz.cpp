// DeviceConvertEX: both request types and the unknown ones.
#include "ConvertFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qlfuzz::Input input(data, size);
    qlfuzz::FuzzConvert(input, true);
    return 0;
}
