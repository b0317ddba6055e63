// Bridge to the code generator libraries: finds and loads them through the
// registry, selects one by CPU code and calls its entry points.
#ifndef QLCPU_CODEGEN_QLCODEGENERATORW_H
#define QLCPU_CODEGEN_QLCODEGENERATORW_H

#include <cstdint>

#include "codegen/EntryPoints.h"
#include "codegen/LibraryChoice.h"
#include "platform/ClassLibrary.h"
#include "platform/Platform.h"
#include "qlcpu_ktr/QLCPU_PLC_KTR.h"
#include "qlcpu_ktr/QLCodeGenerator.h"

class QLCodeGeneratorW : public CCmdTarget {
public:
    // Finds and loads libraries W, WKTR and WPQ as far as the registry
    // allows. Reports nothing: a library that cannot be had is absent.
    QLCodeGeneratorW();
    // Closes a selected library, then deletes each object and unloads each
    // library, W, WKTR, WPQ in this order.
    ~QLCodeGeneratorW() override;

    // Selects a library by CPU code and opens it. ERR_GENERATOR_NOT_OPEN
    // when the chosen library is not loaded; else the library's result.
    uint32_t Open(uint32_t cpuCode, const uint16_t* const* entries, uint32_t count);

    // The wrappers: the selected library's result unchanged, or
    // ERR_GENERATOR_NOT_OPEN while no library is selected. An entry point
    // that the selected library does not export is not called: the wrapper
    // (and Open) answers ERR_NOT_SUPPORTED. The wrappers of the conversions
    // are defined below, inline: they run on every conversion.
    uint32_t Close();
    uint32_t SetParameterBlock(const uint16_t* const* entries, uint32_t count);
    uint32_t ChangePToMcode(PToMcodeRecord* record, uint32_t* value);
    uint32_t ChangeTextToDevcode(const wchar_t* text, uint32_t mode, DevCode* out);
    uint32_t ChangeTextToEdevcode(const wchar_t* text, uint32_t mode, EdevCode* out);
    uint32_t ChangeEdevToTextcode(EdevCode* edev, uint32_t mode, wchar_t* text);
    uint32_t ChangeEDevListToMonitorSequence(uint32_t lead, EDevListEntry* list, uint32_t count,
                                             uint32_t trailing1, uint32_t trailing2);
    uint32_t CheckDeviceKind(DevCode* dev, DevKindInfo* out);
    uint32_t CheckEDeviceKind(EdevCode* edev, EdevKindInfo* out);
    uint32_t CheckEDeviceKindDetail(EdevCode* edev, EdevKindDetailInfo* kind,
                                    EdevNotationInfo* notation);
    uint32_t CheckEDeviceRange(EdevCode* edev, EdevRangeInfo* out);
    uint32_t ReadEDeviceRange(EdevCode* edev, uint64_t* rangeSize, uint64_t* rangeExtra);

    static constexpr unsigned kEntryCacheSize = 120;
    static constexpr bool FitsTheCache() {
        for (const ql::codegen::EntryPoint* entry : ql::codegen::kEntryPoints) {
            if (entry->position < 0 || static_cast<unsigned>(entry->position) >= kEntryCacheSize)
                return false;
        }
        return true;
    }

private:
    void FindAndLoadLibraries();
    void ReleaseLibraries();
    ql::platform::LibraryHandle& LibraryOf(ql::codegen::Library library);
    CodegenHandle& ObjectOf(ql::codegen::Library library);
    void EmptyEntryCache();
    // The address of an entry point not in the cache, looked up in the
    // current library and cached; null when the library lacks it.
    void* BindFromLibrary(const ql::codegen::EntryPoint& entry);
    // Calls the entry point with the current object first.
    template <typename Function, typename... Args>
    uint32_t Call(const ql::codegen::EntryPoint& entry, Args... args);

    ql::platform::LibraryHandle currentLibrary_ = nullptr;
    CodegenHandle currentObject_ = 0;
    ql::platform::LibraryHandle libraryW_ = nullptr;
    CodegenHandle objectW_ = 0;
    ql::platform::LibraryHandle libraryWKTR_ = nullptr;
    CodegenHandle objectWKTR_ = 0;
    uint32_t lastOpenedCpuCode_ = 0;
    ql::platform::LibraryHandle libraryWPQ_ = nullptr;
    CodegenHandle objectWPQ_ = 0;
    void* entryCache_[kEntryCacheSize] = {};
};

static_assert(QLCodeGeneratorW::FitsTheCache(), "every bound entry point has a cache position");

// ------------------------------------------------ binding and calling

template <typename Function, typename... Args>
uint32_t QLCodeGeneratorW::Call(const ql::codegen::EntryPoint& entry, Args... args) {
    // An entry point in the cache is one of the selected library (Open
    // empties the cache whenever the selection changes): called at once.
    if (void* const cached = entryCache_[entry.position]; cached != nullptr) {
        return reinterpret_cast<Function>(cached)(currentObject_, args...);
    }
    // 1. Nothing selected.
    if (currentLibrary_ == nullptr) return ERR_GENERATOR_NOT_OPEN;
    // 2. Bind. An entry point the library does not export is not called
    //    (and nothing is cached for it).
    void* address = BindFromLibrary(entry);
    if (address == nullptr) return ERR_NOT_SUPPORTED;
    // 3. Call with the current object first; the result passes unchanged.
    return reinterpret_cast<Function>(address)(currentObject_, args...);
}

// ------------------------------------------- wrappers of the conversions

inline uint32_t QLCodeGeneratorW::ChangeTextToDevcode(const wchar_t* text, uint32_t mode,
                                                      DevCode* out) {
    return Call<PFN_ChangeTextToDevcode>(ql::codegen::kEntryChangeTextToDevcode, text, mode, out);
}

inline uint32_t QLCodeGeneratorW::ChangeTextToEdevcode(const wchar_t* text, uint32_t mode,
                                                       EdevCode* out) {
    return Call<PFN_ChangeTextToEdevcode>(ql::codegen::kEntryChangeTextToEdevcode, text, mode, out);
}

inline uint32_t QLCodeGeneratorW::ChangeEdevToTextcode(EdevCode* edev, uint32_t mode,
                                                       wchar_t* text) {
    return Call<PFN_ChangeEdevToTextcode>(ql::codegen::kEntryChangeEdevToTextcode, edev, mode,
                                          text);
}

inline uint32_t QLCodeGeneratorW::CheckDeviceKind(DevCode* dev, DevKindInfo* out) {
    return Call<PFN_CheckDeviceKind>(ql::codegen::kEntryCheckDeviceKind, dev, out);
}

inline uint32_t QLCodeGeneratorW::CheckEDeviceKind(EdevCode* edev, EdevKindInfo* out) {
    return Call<PFN_CheckEDeviceKind>(ql::codegen::kEntryCheckEDeviceKind, edev, out);
}

inline uint32_t QLCodeGeneratorW::CheckEDeviceKindDetail(EdevCode* edev, EdevKindDetailInfo* kind,
                                                         EdevNotationInfo* notation) {
    return Call<PFN_CheckEDeviceKindDetail>(ql::codegen::kEntryCheckEDeviceKindDetail, edev, kind,
                                            notation);
}

inline uint32_t QLCodeGeneratorW::CheckEDeviceRange(EdevCode* edev, EdevRangeInfo* out) {
    return Call<PFN_CheckEDeviceRange>(ql::codegen::kEntryCheckEDeviceRange, edev, out);
}

inline uint32_t QLCodeGeneratorW::ReadEDeviceRange(EdevCode* edev, uint64_t* rangeSize,
                                                   uint64_t* rangeExtra) {
    return Call<PFN_ReadEDeviceRange>(ql::codegen::kEntryReadEDeviceRange, edev, rangeSize,
                                      rangeExtra);
}

#endif
