// The CPU type of the KTR series.
#ifndef QLCPU_CPU_QLCOMMUNICATIONCPUKTR_H
#define QLCPU_CPU_QLCOMMUNICATIONCPUKTR_H

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "codegen/QLCodeGeneratorW.h"
#include "convert/TextObject.h"
#include "convert/ZeroPaddedTextBuffer.h"
#include "cpu/QLCommunicationCPU.h"

namespace ql::convert {
struct ConversionRules;
} // namespace ql::convert
namespace ql::check {
struct CheckConversionRules;
} // namespace ql::check

class QLCommunicationCPUKTR : public QLCommunicationCPU {
public:
    // Builds the bridge (which loads the code generator libraries) and the
    // tables. Throws when memory runs out; the factory turns that into null.
    QLCommunicationCPUKTR();

    // Each operation under its slot number and the file that holds its body.
    // Slots 2 (RadixConvert), 7 (DeviceCheckTableMake) and 17 (SetCpuData)
    // are the root class's.
    // 0: cpu/QLCommunicationCPUKTR.cpp
    void Destroy(uint32_t flags) override;
    // 1: cpu/ConvertDispatch.cpp
    uint32_t DeviceConvert(ConvertRequest* request) override;
    // 3: check/DeviceCheckConvert.cpp
    uint32_t DeviceCheckConvert(CheckConvertRequest* request) override;
    // 4: check/DeviceCheckConvert.cpp
    uint32_t DeviceCheckConvertEX(CheckConvertRequest* request) override;
    // 5: cpu/ConvertDispatch.cpp
    uint32_t DeviceConvertEX(ConvertRequest* request) override;
    // 6: tables/ParameterList.cpp
    void DeviceCheckTableMake2(const void* parameterList, uint32_t cpuCode) override;
    // 8: tables/DevicePointTable.cpp
    uint32_t DevicePointTableSizeGet() override;
    // 9: tables/DevicePointTable.cpp
    uint32_t DevicePointTableAddressGet(void** address) override;
    // 10: tables/DevicePointTable.cpp
    void DevicePointTableGet(void* destination) override;
    // 11: tables/WorkDeviceTable.cpp
    void WorkDeviceTableMake(const void* source, uint32_t byteCount) override;
    // 12: tables/MonitorSequence.cpp
    uint32_t DeviceSequenceConvert(uint32_t lead, uint32_t* value1, uint32_t* value2,
                                   uint32_t* value3, uint32_t* value4, uint32_t trailing1,
                                   uint32_t trailing2) override;
    // 13: tables/WorkDeviceTable.cpp
    void WorkDeviceConvert(uint32_t entryIndex, uint32_t offset, EdevCode* edev,
                           uint32_t* size) override;
    // 14: convert/DeviceSizeCheckConvert.cpp
    uint32_t DeviceSizeCheckConvert(const QLText* text, DevCode* out) override;
    // 15: tables/WorkDeviceTable.cpp
    uint32_t WorkDeviceTableRead(uint32_t firstWord, uint32_t wordCount,
                                 void* destination) override;
    // 16: tables/NopCode.cpp
    uint32_t GetNopCodeData() override;
    // 18: check/DeviceCheckConvert.cpp
    uint32_t DeviceCheckConvertNoRangeCheck(CheckConvertRequest* request) override;
    // 19: check/DeviceCheckConvert.cpp
    uint32_t DeviceCheckConvertNoRangeCheckEX(CheckConvertRequest* request) override;

    // 20: tables/ParameterList.cpp
    virtual void ParameterBlockSet(const void* block, int32_t byteLength, uint32_t unused1,
                                   uint32_t unused2);
    // 21: tables/ParameterListScan.cpp
    virtual uint32_t ParameterListScan(uint32_t wordCount, const uint16_t* words, uint32_t* count,
                                       const uint16_t*** entries);
    // 22: convert/ExtendedFileRegisterConvert.cpp
    virtual uint32_t ExtendedFileRegisterConvert(QLText* text, int32_t* points);
    // 23: convert/TextToEdevcode.cpp
    virtual uint32_t TextToEdevcode(const QLText* text, EdevCode* edev, int32_t* points,
                                    uint32_t* deviceUnit, uint32_t* deviceAddress);
    // 24: convert/TextToEdevcode.cpp
    virtual uint32_t TextToEdevcodeEX(const QLText* text, EdevCode* edev, int32_t* points,
                                      uint32_t* deviceUnit, uint32_t* deviceAddress);
    // 25: convert/TextToEdevcode.cpp
    virtual uint32_t TextToEdevcodeDetail(const QLText* text, EdevCode* edev, int32_t* points,
                                          uint32_t* deviceUnit, uint32_t* deviceAddress);
    // 26: convert/EdevcodeToText.cpp
    virtual uint32_t EdevcodeToText(const EdevCode* edev, QLText* text);
    // 27: convert/DeviceTextSplit.cpp
    virtual uint32_t DeviceTextSplit(const wchar_t* text, int32_t* splitNumber, QLText* devicePart);
    // 28: convert/TextToEdevcode.cpp
    virtual uint32_t TextToEdevcodeNoRangeCheck(const QLText* text, EdevCode* edev, int32_t* points,
                                                uint32_t* deviceUnit, uint32_t* deviceAddress);
    // 29: convert/TextToEdevcode.cpp
    virtual uint32_t TextToEdevcodeNoRangeCheckEX(const QLText* text, EdevCode* edev,
                                                  int32_t* points, uint32_t* deviceUnit,
                                                  uint32_t* deviceAddress);
    // 30: convert/TextToEdevcode.cpp
    virtual uint32_t TextToEdevcodeDetailNoRangeCheck(const QLText* text, EdevCode* edev,
                                                      int32_t* points, uint32_t* deviceUnit,
                                                      uint32_t* deviceAddress);

    // The steps of this class's slot 22 on text read where it lies, which
    // may be `out`'s: the same result, *points written the same way, and
    // the rewritten text assigned to `out` (rewritten true) only when the
    // rewrite changes the text; `out` is left as it is otherwise. Slot 22
    // runs it on its text object's own characters.
    uint32_t RewriteExtendedFileRegister(std::wstring_view text, int32_t* points, QLText& out,
                                         bool& rewritten);
    // The same for an object of this class itself (RunsOwnTextSteps),
    // whose RadixConvert is the root class's: its steps are taken in place.
    uint32_t RewriteOwnExtendedFileRegister(std::wstring_view text, int32_t* points, QLText& out,
                                            bool& rewritten);

protected:
    ~QLCommunicationCPUKTR();

    // The shared path of slots 23, 24, 25, 28, 29 and 30 under one rule set.
    uint32_t ConvertDeviceText(const ql::convert::ConversionRules& rules, const QLText* text,
                               EdevCode* edev, int32_t* points, uint32_t* deviceUnit,
                               uint32_t* deviceAddress);
    // The shared path of slots 3, 4, 18 and 19 under one rule set.
    uint32_t CheckDeviceText(const ql::check::CheckConversionRules& rules,
                             CheckConvertRequest* request);

    // Members in the order of the object's layout.
    int32_t extendedFileRegisterBlocks_ = 0;
    int32_t extendedFileRegisterPoints_ = 0;
    uint32_t nopCodeCache_ = 0;
    uint32_t devicePointTableSize_ = kDevicePointTableInitialSize;
    uint8_t devicePointTable_[kDevicePointTableDataSize] = {};
    QLCodeGeneratorW* codeGenerator_ = nullptr;
    uint8_t workDeviceTable_[kWorkDeviceTableSize] = {};
    // Working texts of the conversions, kept from call to call (calls on
    // one object come one at a time), with room inside the object for the
    // longest text that the code generator takes, so that no designation of
    // that length allocates; one that grows longer gives up its block when
    // the call ends: the device part of a text conversion (also the size
    // check's copy of its text), and the device part of a check conversion.
    // Their long blocks come from longTextBlock_: the two of a check
    // conversion share one, the check's leading.
    static constexpr std::size_t kLongestDeviceText = kDeviceTextBufferChars - 1;
    ql::text::LongTextBlock longTextBlock_;
    ql::text::WorkingText<kLongestDeviceText> devicePart_{
        longTextBlock_, ql::text::LongTextBlock::Role::kFollowing};
    ql::text::WorkingText<kLongestDeviceText> checkDevicePart_{
        longTextBlock_, ql::text::LongTextBlock::Role::kLeading};
    // The code generator's text buffer of the conversions without range
    // check, all zeros between calls.
    ql::convert::ZeroPaddedTextBuffer zeroPaddedText_;
};

#endif
