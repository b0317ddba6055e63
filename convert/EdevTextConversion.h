// The shared path of the six conversions of device text into an EdevCode,
// defined beside them (convert/TextToEdevcode.cpp), inline in each.
#ifndef QLCPU_CONVERT_EDEVTEXTCONVERSION_H
#define QLCPU_CONVERT_EDEVTEXTCONVERSION_H

#include <cstdint>
#include <string_view>

#include "codegen/QLCodeGeneratorW.h"
#include "convert/ConversionRules.h"
#include "qlcpu_ktr/QLDeviceRecords.h"
#include "qlcpu_ktr/QLText.h"

class QLCommunicationCPUKTR;

namespace ql::convert {

// One conversion of device text, run under one rule set. The pre-processing
// operations are reached through the CPU object's virtual operations, the
// code generator through the object's bridge; the device part is kept in a
// working text of the object's.
class EdevTextConversion {
public:
    EdevTextConversion(QLCommunicationCPUKTR& cpu, QLCodeGeneratorW& codeGenerator,
                       int32_t extendedFileRegisterPoints, const ConversionRules& rules,
                       QLText& devicePart)
            : cpu_(cpu), codeGenerator_(codeGenerator),
              extendedFileRegisterPoints_(extendedFileRegisterPoints), rules_(rules),
              devicePart_(devicePart) {}

    // text, points, deviceUnit and deviceAddress must be valid; edev may be
    // null. After a failure *edev is untouched, *deviceUnit is written once
    // the device unit is known (step 8) and *deviceAddress once the address
    // is formed (step 10); *points is rewritten only with ERR_DEVICE_POINTS.
    // Throws nothing of its own: when memory for the device part runs out
    // the result is ERR_DEVICE_NAME, with no output written.
    uint32_t Run(const QLText* text, EdevCode* edev, int32_t* points, uint32_t* deviceUnit,
                 uint32_t* deviceAddress);

private:
    uint32_t DevicePartOf(const QLText& text, int32_t* points, int32_t& splitNumber,
                          std::wstring_view& devicePart);
    bool ConvertText(std::wstring_view devicePart, EdevCode& record);
    bool ClassifyDevice(EdevCode& record, int16_t& kind);
    bool DeviceNumberInRange(bool linear, EdevCode& record);
    bool ReadRange(bool linear, EdevCode& record, DeviceRange& range);
    void WriteResult(const EdevCode& record, EdevCode* edev) const;

    QLCommunicationCPUKTR& cpu_;
    QLCodeGeneratorW& codeGenerator_;
    const int32_t extendedFileRegisterPoints_;
    const ConversionRules& rules_;
    QLText& devicePart_;
};

} // namespace ql::convert

#endif
