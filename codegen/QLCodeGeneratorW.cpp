#include "codegen/QLCodeGeneratorW.h"

#include <optional>
#include <string>

#include "codegen/LibraryDiscovery.h"
#include "qlcpu_ktr/QLCPU_PLC_KTR.h"

using ql::codegen::EntryPoint;
using ql::codegen::Library;
using ql::codegen::LibraryLocation;
using ql::platform::LibraryHandle;

namespace {

template <typename Function>
Function AsFunction(void* address) {
    return reinterpret_cast<Function>(address);
}

} // namespace

// ------------------------------------------------------- construction

QLCodeGeneratorW::QLCodeGeneratorW() {
    // A throw (a buffer or path that cannot be allocated) leaves no
    // library behind: the destructor does not run for a constructor that
    // throws.
    try {
        FindAndLoadLibraries();
    } catch (...) {
        ReleaseLibraries();
        throw;
    }
}

void QLCodeGeneratorW::FindAndLoadLibraries() {
    const ql::platform::Calls& os = ql::platform::Current();
    for (const LibraryLocation& location : ql::codegen::kLocations) {
        // 1., 2. A missing key or value stops the finding: the libraries
        //        after this one are not tried.
        const auto path = ql::codegen::FindLibraryPath(location);
        if (!path) return;
        // 3. A library that does not load stays absent.
        const LibraryHandle loaded = os.loadLibrary(*path);
        if (loaded == nullptr) continue;
        // 4. Its object. A library without "ObjectNew" or "ObjectDelete"
        //    could not give or release one: it counts as not loaded and is
        //    unloaded at once, before anything in it is called.
        void* objectNew = os.findSymbol(loaded, ql::codegen::kObjectNewName);
        void* objectDelete = os.findSymbol(loaded, ql::codegen::kObjectDeleteName);
        if (objectNew == nullptr || objectDelete == nullptr) {
            os.freeLibrary(loaded);
            continue;
        }
        LibraryOf(location.library) = loaded;
        ObjectOf(location.library) = AsFunction<PFN_ObjectNew>(objectNew)();
    }
}

// ---------------------------------------------------------- teardown

QLCodeGeneratorW::~QLCodeGeneratorW() {
    // 1. Close the selected library; its result is not looked at.
    if (currentLibrary_ != nullptr) Close();
    // 2. Each library's object, then the library itself.
    ReleaseLibraries();
}

void QLCodeGeneratorW::ReleaseLibraries() {
    const ql::platform::Calls& os = ql::platform::Current();
    for (const LibraryLocation& location : ql::codegen::kLocations) {
        LibraryHandle& library = LibraryOf(location.library);
        if (library == nullptr) continue;
        if (void* objectDelete = os.findSymbol(library, ql::codegen::kObjectDeleteName)) {
            AsFunction<PFN_ObjectDelete>(objectDelete)(ObjectOf(location.library));
        }
        os.freeLibrary(library);
        library = nullptr;
    }
}

// Every enumerator has its case: only W's leaves the switch.
LibraryHandle& QLCodeGeneratorW::LibraryOf(Library library) {
    switch (library) {
    case Library::WKTR: return libraryWKTR_;
    case Library::WPQ: return libraryWPQ_;
    case Library::W: break;
    }
    return libraryW_;
}

// Every enumerator has its case: only W's leaves the switch.
CodegenHandle& QLCodeGeneratorW::ObjectOf(Library library) {
    switch (library) {
    case Library::WKTR: return objectWKTR_;
    case Library::WPQ: return objectWPQ_;
    case Library::W: break;
    }
    return objectW_;
}

// ------------------------------------------------------------ binding

void QLCodeGeneratorW::EmptyEntryCache() {
    for (void*& entry : entryCache_) entry = nullptr;
}

void* QLCodeGeneratorW::BindFromLibrary(const EntryPoint& entry) {
    void* const found = ql::platform::Current().findSymbol(currentLibrary_, entry.name);
    entryCache_[entry.position] = found;
    return found;
}

// --------------------------------------------------------------- Open

uint32_t QLCodeGeneratorW::Open(uint32_t cpuCode, const uint16_t* const* entries, uint32_t count) {
    // 1. The library for this CPU code.
    const Library chosen = ql::codegen::ChooseLibrary(cpuCode);
    // 2. Select it, even when it is not loaded.
    const bool sameLibrary =
        LibraryOf(chosen) == currentLibrary_ && ObjectOf(chosen) == currentObject_;
    currentLibrary_ = LibraryOf(chosen);
    currentObject_ = ObjectOf(chosen);
    // 3. Empty the cache unless the new code may keep it. It is emptied too
    //    whenever the selection changes, so that the cache only ever holds
    //    entry points of the current library (two codes of the same family
    //    may choose different libraries, e.g. 0x211 and 0x250).
    if (!sameLibrary || !ql::codegen::KeepsEntryCache(lastOpenedCpuCode_, cpuCode))
        EmptyEntryCache();
    // 4., 5. ERR_GENERATOR_NOT_OPEN when the chosen library is not loaded;
    //        else its "Open".
    const uint32_t result = Call<PFN_Open>(ql::codegen::kEntryOpen, cpuCode, entries, count);
    // 6. Only a successful Open is remembered.
    if (result == 0) lastOpenedCpuCode_ = cpuCode;
    return result;
}

// ----------------------------------------------------------- wrappers

uint32_t QLCodeGeneratorW::Close() { return Call<PFN_Close>(ql::codegen::kEntryClose); }

uint32_t QLCodeGeneratorW::SetParameterBlock(const uint16_t* const* entries, uint32_t count) {
    return Call<PFN_SetParameterBlock>(ql::codegen::kEntrySetParameterBlock, entries, count);
}

uint32_t QLCodeGeneratorW::ChangePToMcode(PToMcodeRecord* record, uint32_t* value) {
    return Call<PFN_ChangePToMcode>(ql::codegen::kEntryChangePToMcode, record, value);
}

uint32_t QLCodeGeneratorW::ChangeEDevListToMonitorSequence(uint32_t lead, EDevListEntry* list,
                                                           uint32_t count, uint32_t trailing1,
                                                           uint32_t trailing2) {
    return Call<PFN_ChangeEDevListToMonitorSequence>(
        ql::codegen::kEntryChangeEDevListToMonitorSequence, lead, list, count, trailing1,
        trailing2);
}
