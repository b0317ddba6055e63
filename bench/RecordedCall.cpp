#include "RecordedCall.h"

namespace qlbench {

const char* EntryName(EntryKind entry) {
    switch (entry) {
    case EntryKind::Open: return "Open";
    case EntryKind::Close: return "Close";
    case EntryKind::SetParameterBlock: return "SetParameterBlock";
    case EntryKind::ChangePToMcode: return "ChangePToMcode";
    case EntryKind::ChangeTextToDevcode: return "ChangeTextToDevcode";
    case EntryKind::ChangeTextToEdevcode: return "ChangeTextToEdevcode";
    case EntryKind::ChangeEdevToTextcode: return "ChangeEdevToTextcode";
    case EntryKind::ChangeEDevListToMonitorSequence: return "ChangeEDevListToMonitorSequence";
    case EntryKind::CheckDeviceKind: return "CheckDeviceKind";
    case EntryKind::CheckEDeviceKind: return "CheckEDeviceKind";
    case EntryKind::CheckEDeviceKindDetail: return "CheckEDeviceKindDetail";
    case EntryKind::CheckEDeviceRange: return "CheckEDeviceRange";
    case EntryKind::ReadEDeviceRange: return "ReadEDeviceRange";
    }
    return "?";
}

} // namespace qlbench
