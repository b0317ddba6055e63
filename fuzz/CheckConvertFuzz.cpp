// The four check conversions: any device text, point count and detail.
#include "ConvertFuzz.h"

using CheckConversion = uint32_t (*)(QLCommunicationCPU*, CheckConvertRequest*);

// Builds one check request from the input, fills its outputs with sentinels, runs one of the four
// exports on it, and then tests which fields the call was allowed to change. The answer is finally
// compared with what the conversions give for the same text and points.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace qlfuzz;
    Input input(data, size);
    Session session(input);
    // The index is also passed to CheckCheckAgainstConversion as shape & 3, so the order of this
    // table must match what that function expects.
    static const CheckConversion conversions[] = {DeviceCheckConvert, DeviceCheckConvertEX,
                                                  DeviceCheckConvertNoRangeCheck,
                                                  DeviceCheckConvertNoRangeCheckEX};
    // Shape 0x16, for example, picks entry 2, DeviceCheckConvertNoRangeCheck, takes raw text
    // instead of a designation, and reads Detail from the input.
    const uint8_t shape = input.Byte();
    const CheckConversion conversion = conversions[shape & 3];
    qltext::CheckRequest checkRequest((shape & 4) != 0 ? input.Text((shape & 8) != 0)
                                                       : input.Designation());
    CheckConvertRequest& request = checkRequest.request();
    request.Points = PointCount(input);
    request.Detail = (shape & 0x10) != 0 ? input.Dword() : 0;
    checkRequest.setNormalizedName(L"untouched");
    request.DeviceAddress = 0xA5A5A5A5u;
    request.DeviceUnit = 0xA5A5A5A5u;
    request.Radix = 0xA5A5A5A5u;
    const std::wstring textBefore(checkRequest.deviceText());
    const QLText textObjectBefore = request.DeviceText;
    // Copied after the sentinel name is set, since setting it may change the text object itself.
    const QLText nameObjectBefore = request.NormalizedName;
    const int32_t pointsBefore = request.Points;

    const uint32_t result = conversion(session.Cpu(), &request);
    Record(result);
    Record(std::wstring(checkRequest.normalizedName()));
    Record(static_cast<uint32_t>(request.Points));
    Record(request.DeviceAddress);
    Record(request.DeviceUnit);
    Record(request.Radix);

    FUZZ_CHECK(IsConversionResult(result));
    FUZZ_CHECK(checkRequest.deviceText() == textBefore);
    FUZZ_CHECK(std::memcmp(&request.DeviceText, &textObjectBefore, sizeof textObjectBefore) == 0);
    // Only ERR_DEVICE_POINTS may come with a changed point count.
    FUZZ_CHECK(result == ERR_DEVICE_POINTS || request.Points == pointsBefore);
    if (result == QL_OK) {
        FUZZ_CHECK(request.Radix == 8 || request.Radix == 10 || request.Radix == 16);
    } else {
        FUZZ_CHECK(request.Radix == 0xA5A5A5A5u);
        FUZZ_CHECK(checkRequest.normalizedName() == L"untouched");
        // Compares the text object's own bytes, so a buffer replaced by one with equal characters
        // is caught too.
        FUZZ_CHECK(
            std::memcmp(&request.NormalizedName, &nameObjectBefore, sizeof nameObjectBefore) == 0);
    }
    if (!session.Opened()) FUZZ_CHECK(result != QL_OK);
    // Gets the text and points from before the call, because the call may have changed
    // request.Points.
    CheckCheckAgainstConversion(session, shape & 3, request.Detail, textBefore, pointsBefore,
                                CheckAnswer{result, request.Points, request.DeviceUnit,
                                            request.DeviceAddress, request.Radix,
                                            std::wstring(checkRequest.normalizedName())});
    return 0;
}
