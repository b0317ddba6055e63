// The code generator interface as the binary contract writes it out: each
// entry point declared by hand with its exact type and calling convention,
// and its position in the interface's numbering. Compiled against the
// interface's list (QLCODEGEN_ENTRY_POINTS) by EntryPointList.cmake: a
// listed entry point whose type differs from its declaration, one that is
// not declared, one missing from the list, or one listed out of order or at
// another position fails to compile here.
#include <cstring>

#include "qlcpu_ktr/QLCodeGenerator.h"

extern "C" {
CodegenHandle QLCODEGEN_CALL ObjectNew(void);
uint32_t QLCODEGEN_CALL ObjectDelete(CodegenHandle h);
uint32_t QLCODEGEN_CALL Open(CodegenHandle h, uint32_t cpuCode, const uint16_t* const* entries,
                             uint32_t count);
uint32_t QLCODEGEN_CALL Close(CodegenHandle h);
uint32_t QLCODEGEN_CALL SetParameterBlock(CodegenHandle h, const uint16_t* const* entries,
                                          uint32_t count);
uint32_t QLCODEGEN_CALL ChangePToMcode(CodegenHandle h, PToMcodeRecord* rec, uint32_t* value);
uint32_t QLCODEGEN_CALL ChangeTextToDevcode(CodegenHandle h, const wchar_t* text, uint32_t mode,
                                            DevCode* out);
uint32_t QLCODEGEN_CALL ChangeTextToEdevcode(CodegenHandle h, const wchar_t* text, uint32_t mode,
                                             EdevCode* out);
uint32_t QLCODEGEN_CALL ChangeEdevToTextcode(CodegenHandle h, EdevCode* edev, uint32_t mode,
                                             wchar_t* text);
uint32_t QLCODEGEN_CALL ChangeEDevListToMonitorSequence(CodegenHandle h, uint32_t lead,
                                                        EDevListEntry* list, uint32_t count,
                                                        uint32_t trailing1, uint32_t trailing2);
uint32_t QLCODEGEN_CALL CheckDeviceKind(CodegenHandle h, DevCode* dev, DevKindInfo* out);
uint32_t QLCODEGEN_CALL CheckEDeviceKind(CodegenHandle h, EdevCode* edev, EdevKindInfo* out);
uint32_t QLCODEGEN_CALL CheckEDeviceKindDetail(CodegenHandle h, EdevCode* edev,
                                               EdevKindDetailInfo* kind,
                                               EdevNotationInfo* notation);
uint32_t QLCODEGEN_CALL CheckEDeviceRange(CodegenHandle h, EdevCode* edev, EdevRangeInfo* out);
uint32_t QLCODEGEN_CALL ReadEDeviceRange(CodegenHandle h, EdevCode* edev, uint64_t* rangeSize,
                                         uint64_t* rangeExtra);
}

// Every listed entry point is declared above, with this type.
QLCODEGEN_ASSERT_EXPORT_TYPES();

namespace {

struct Position {
    const char* name;
    int slot; // -1: looked up once per library
};

constexpr Position kDeclared[] = {
    {"ObjectNew", -1},
    {"ObjectDelete", -1},
    {"Open", 0},
    {"Close", 1},
    {"SetParameterBlock", 2},
    {"ChangePToMcode", 5},
    {"ChangeTextToDevcode", 16},
    {"ChangeTextToEdevcode", 22},
    {"ChangeEdevToTextcode", 30},
    {"ChangeEDevListToMonitorSequence", 50},
    {"CheckDeviceKind", 70},
    {"CheckEDeviceKind", 71},
    {"CheckEDeviceKindDetail", 72},
    {"CheckEDeviceRange", 75},
    {"ReadEDeviceRange", 78},
};

#define LISTED_POSITION(name, slot, result, parameters) Position{#name, slot},
constexpr Position kListed[] = {QLCODEGEN_ENTRY_POINTS(LISTED_POSITION)};

constexpr bool SameName(const char* a, const char* b) {
    while (*a != '\0' && *a == *b) ++a, ++b;
    return *a == *b;
}

constexpr bool ListedAsDeclared() {
    if (sizeof kListed != sizeof kDeclared) return false;
    for (unsigned i = 0; i != sizeof kDeclared / sizeof kDeclared[0]; ++i) {
        if (!SameName(kListed[i].name, kDeclared[i].name) || kListed[i].slot != kDeclared[i].slot)
            return false;
    }
    return true;
}

} // namespace

static_assert(sizeof kListed / sizeof kListed[0] == sizeof kDeclared / sizeof kDeclared[0],
              "the list holds every declared entry point, and no other");
static_assert(ListedAsDeclared(), "the list names the declared entry points in their order, "
                                  "each at its position");
