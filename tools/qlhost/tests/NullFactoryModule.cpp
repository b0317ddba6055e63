// A stand-in for the CPU module whose factory gives no object: every export
// qlhost binds is there, and CommunicationCPUKTR answers null.
#if defined(_WIN32)
#define QLCPU_API __declspec(dllexport)
#else
// Default visibility keeps these symbols exported even when the build hides symbols by default, so
// a lookup by name at run time still finds them.
#define QLCPU_API __attribute__((visibility("default")))
#endif

#include "qlcpu_ktr/QLCPU_PLC_KTR.h"

extern "C" {
// C linkage leaves the name unmangled. The null comes back as a normal return, with no exception.
QLCPU_API QLCommunicationCPU* CommunicationCPUKTR(void) { return nullptr; }
// Nothing to free, since the factory above never makes an object.
QLCPU_API void DeleteCPU(QLCommunicationCPU*) {}
// Refuses without reading either pointer, so null arguments are harmless and the request stays as
// the caller filled it.
QLCPU_API uint32_t DeviceConvert(QLCommunicationCPU*, ConvertRequest*) { return ERR_NOT_SUPPORTED; }
QLCPU_API uint32_t DeviceConvertEX(QLCommunicationCPU*, ConvertRequest*) {
    return ERR_NOT_SUPPORTED;
}
QLCPU_API uint32_t RadixConvert(QLCommunicationCPU*, QLText, int32_t, int32_t*) {
    return ERR_NOT_SUPPORTED;
}
QLCPU_API uint32_t DeviceCheckConvert(QLCommunicationCPU*, CheckConvertRequest*) {
    return ERR_NOT_SUPPORTED;
}
QLCPU_API uint32_t DeviceCheckConvertEX(QLCommunicationCPU*, CheckConvertRequest*) {
    return ERR_NOT_SUPPORTED;
}
QLCPU_API uint32_t DeviceCheckConvertNoRangeCheck(QLCommunicationCPU*, CheckConvertRequest*) {
    return ERR_NOT_SUPPORTED;
}
QLCPU_API uint32_t DeviceCheckConvertNoRangeCheckEX(QLCommunicationCPU*, CheckConvertRequest*) {
    return ERR_NOT_SUPPORTED;
}
// Returns void, so a caller gets no sign that the table was ignored.
QLCPU_API void DeviceCheckTableMake2(QLCommunicationCPU*, const void*, uint32_t) {}
QLCPU_API uint32_t DeviceSizeCheckConvert(QLCommunicationCPU*, const QLText*, DevCode*) {
    return ERR_NOT_SUPPORTED;
}
// None of the four pointed-to values is written.
QLCPU_API uint32_t DeviceSequenceConvert(QLCommunicationCPU*, uint32_t, uint32_t*, uint32_t*,
                                         uint32_t*, uint32_t*, uint32_t, uint32_t) {
    return ERR_NOT_SUPPORTED;
}
QLCPU_API uint32_t GetNopCodeData(QLCommunicationCPU*) { return 0; }
}
