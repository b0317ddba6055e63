// Bridge to the code generator libraries: finds and loads them through the
// registry, selects one by CPU code and calls its entry points.
#ifndef QLCPU_CODEGEN_QLCODEGENERATORW_H
#define QLCPU_CODEGEN_QLCODEGENERATORW_H

#include <cstdint>

#include "codegen/EntryPoints.h"
#include "codegen/LibraryChoice.h"
#include "platform/ClassLibrary.h"
#include "platform/Platform.h"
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
    // (and Open) answers ERR_NOT_SUPPORTED.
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

private:
    void FindAndLoadLibraries();
    void ReleaseLibraries();
    ql::platform::LibraryHandle& LibraryOf(ql::codegen::Library library);
    CodegenHandle& ObjectOf(ql::codegen::Library library);
    void EmptyEntryCache();
    // The entry point's address from the cache, looked up in the current
    // library when not yet bound; null when the library lacks it.
    void* Bind(const ql::codegen::EntryPoint& entry);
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

#endif
