// The code generator entry points that the bridge binds by name, and their
// positions in its entry-point cache.
#ifndef QLCPU_CODEGEN_ENTRYPOINTS_H
#define QLCPU_CODEGEN_ENTRYPOINTS_H

namespace ql::codegen {

struct EntryPoint {
    unsigned position; // in the entry-point cache
    const char* name;  // exported name
};

inline constexpr EntryPoint kEntryOpen{0, "Open"};
inline constexpr EntryPoint kEntryClose{1, "Close"};
inline constexpr EntryPoint kEntrySetParameterBlock{2, "SetParameterBlock"};
inline constexpr EntryPoint kEntryChangePToMcode{5, "ChangePToMcode"};
inline constexpr EntryPoint kEntryChangeTextToDevcode{16, "ChangeTextToDevcode"};
inline constexpr EntryPoint kEntryChangeTextToEdevcode{22, "ChangeTextToEdevcode"};
inline constexpr EntryPoint kEntryChangeEdevToTextcode{30, "ChangeEdevToTextcode"};
inline constexpr EntryPoint kEntryChangeEDevListToMonitorSequence{
    50, "ChangeEDevListToMonitorSequence"};
inline constexpr EntryPoint kEntryCheckDeviceKind{70, "CheckDeviceKind"};
inline constexpr EntryPoint kEntryCheckEDeviceKind{71, "CheckEDeviceKind"};
inline constexpr EntryPoint kEntryCheckEDeviceKindDetail{72, "CheckEDeviceKindDetail"};
inline constexpr EntryPoint kEntryCheckEDeviceRange{75, "CheckEDeviceRange"};
inline constexpr EntryPoint kEntryReadEDeviceRange{78, "ReadEDeviceRange"};

// Every entry point the bridge may bind, in the order of the cache.
inline constexpr const EntryPoint* kEntryPoints[] = {
    &kEntryOpen,
    &kEntryClose,
    &kEntrySetParameterBlock,
    &kEntryChangePToMcode,
    &kEntryChangeTextToDevcode,
    &kEntryChangeTextToEdevcode,
    &kEntryChangeEdevToTextcode,
    &kEntryChangeEDevListToMonitorSequence,
    &kEntryCheckDeviceKind,
    &kEntryCheckEDeviceKind,
    &kEntryCheckEDeviceKindDetail,
    &kEntryCheckEDeviceRange,
    &kEntryReadEDeviceRange,
};

// Looked up once per library, outside the cache.
inline constexpr char kObjectNewName[] = "ObjectNew";
inline constexpr char kObjectDeleteName[] = "ObjectDelete";

} // namespace ql::codegen

#endif
