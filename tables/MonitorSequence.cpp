// DeviceSequenceConvert: one entry of four values through the code
// generator's monitor sequence conversion and back.
#include "cpu/QLCommunicationCPUKTR.h"

namespace {

// The list always holds exactly one entry.
constexpr uint32_t kEntryCount = 1;

} // namespace

// Without a selected library the bridge answers ERR_GENERATOR_NOT_OPEN and
// the caller's values stay as they were.
uint32_t QLCommunicationCPUKTR::DeviceSequenceConvert(uint32_t lead, uint32_t* value1,
                                                      uint32_t* value2, uint32_t* value3,
                                                      uint32_t* value4, uint32_t trailing1,
                                                      uint32_t trailing2) {
    // 1. The entry, from the four addresses in order.
    EDevListEntry entry{*value1, *value2, *value3, *value4};

    // 2. The conversion of a one-entry list.
    const uint32_t result = codeGenerator_->ChangeEDevListToMonitorSequence(
        lead, &entry, kEntryCount, trailing1, trailing2);

    // 3. A failure leaves the caller's values as they were.
    if (result != QL_OK) {
        return result;
    }

    // 4. The entry as the code generator left it.
    *value1 = entry.Value1;
    *value2 = entry.Value2;
    *value3 = entry.Value3;
    *value4 = entry.Value4;
    return QL_OK;
}
