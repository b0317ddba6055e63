#include "codegen/QLCodeGeneratorW.h"

#include <optional>
#include <string>

#include "codegen/RegistryRead.h"
#include "qlcpu_ktr/QLCPU_PLC_KTR.h"

using ql::codegen::EntryPoint;
using ql::codegen::Library;
using ql::codegen::ValueRead;
using ql::platform::LibraryHandle;

namespace {

constexpr wchar_t kKeyCurrentVersion[] = L"SOFTWARE\\QUENDRAVIL\\Quorvalink\\CurrentVersion";
constexpr wchar_t kValueInstallPath[] = L"InstallPath";
constexpr wchar_t kValueCodeGeneratorName[] = L"CodeGeneratorName";
constexpr wchar_t kCodeGeneratorFolder[] = L"CodeGenerator";

// Where a library is named and how its two values are read.
struct LibraryLocation {
    Library library;
    const wchar_t* key;
    ValueRead read;
};

// Found and loaded in this order.
constexpr LibraryLocation kLocations[] = {
    {Library::W, L"SOFTWARE\\QUENDRAVIL\\Quorvalink\\CodeGeneratorW", ValueRead::Fixed},
    {Library::WKTR, L"SOFTWARE\\QUENDRAVIL\\Quorvalink\\CodeGeneratorWKTR", ValueRead::Fixed},
    {Library::WPQ, L"SOFTWARE\\QUENDRAVIL\\Quorvalink\\CodeGeneratorWPQ", ValueRead::Growing},
};

template <typename Function>
Function AsFunction(void* address) {
    return reinterpret_cast<Function>(address);
}

// The library's path: install path, "CodeGenerator", the separator, the
// file name, joined unchanged (the install path ends in the separator
// itself). None when a key or value is missing.
std::optional<std::wstring> LibraryPath(const LibraryLocation& location) {
    // 1. The install path, read afresh for each library.
    const auto installPath = ql::codegen::ReadRegistryText(kKeyCurrentVersion, kValueInstallPath, location.read);
    if (!installPath) return std::nullopt;
    // 2. The library's file name.
    const auto name = ql::codegen::ReadRegistryText(location.key, kValueCodeGeneratorName, location.read);
    if (!name) return std::nullopt;
    return *installPath + kCodeGeneratorFolder + ql::platform::kPathSeparator + *name;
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
    for (const LibraryLocation& location : kLocations) {
        // 1., 2. A missing key or value stops the finding: the libraries
        //        after this one are not tried.
        const auto path = LibraryPath(location);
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
    // 3. Nothing is selected any more.
    currentLibrary_ = nullptr;
}

void QLCodeGeneratorW::ReleaseLibraries() {
    const ql::platform::Calls& os = ql::platform::Current();
    for (const LibraryLocation& location : kLocations) {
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

void* QLCodeGeneratorW::Bind(const EntryPoint& entry) {
    void*& cached = entryCache_[entry.position];
    if (cached == nullptr) cached = ql::platform::Current().findSymbol(currentLibrary_, entry.name);
    return cached;
}

template <typename Function, typename... Args>
uint32_t QLCodeGeneratorW::Call(const EntryPoint& entry, Args... args) {
    // 1. Nothing selected.
    if (currentLibrary_ == nullptr) return ERR_GENERATOR_NOT_OPEN;
    // 2. Bind. An entry point the library does not export is not called
    //    (and nothing is cached for it).
    void* address = Bind(entry);
    if (address == nullptr) return ERR_NOT_SUPPORTED;
    // 3. Call with the current object first; the result passes unchanged.
    return AsFunction<Function>(address)(currentObject_, args...);
}

// --------------------------------------------------------------- Open

uint32_t QLCodeGeneratorW::Open(uint32_t cpuCode, const uint16_t* const* entries, uint32_t count) {
    // 1. The library for this CPU code.
    const Library chosen = ql::codegen::ChooseLibrary(cpuCode);
    // 2. Select it, even when it is not loaded.
    const bool sameLibrary = LibraryOf(chosen) == currentLibrary_ && ObjectOf(chosen) == currentObject_;
    currentLibrary_ = LibraryOf(chosen);
    currentObject_ = ObjectOf(chosen);
    // 3. Empty the cache unless the new code may keep it. It is emptied too
    //    whenever the selection changes, so that the cache only ever holds
    //    entry points of the current library (two codes of the same family
    //    may choose different libraries, e.g. 0x211 and 0x250).
    if (!sameLibrary || !ql::codegen::KeepsEntryCache(lastOpenedCpuCode_, cpuCode)) EmptyEntryCache();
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

uint32_t QLCodeGeneratorW::ChangeTextToDevcode(const wchar_t* text, uint32_t mode, DevCode* out) {
    return Call<PFN_ChangeTextToDevcode>(ql::codegen::kEntryChangeTextToDevcode, text, mode, out);
}

uint32_t QLCodeGeneratorW::ChangeTextToEdevcode(const wchar_t* text, uint32_t mode, EdevCode* out) {
    return Call<PFN_ChangeTextToEdevcode>(ql::codegen::kEntryChangeTextToEdevcode, text, mode, out);
}

uint32_t QLCodeGeneratorW::ChangeEdevToTextcode(EdevCode* edev, uint32_t mode, wchar_t* text) {
    return Call<PFN_ChangeEdevToTextcode>(ql::codegen::kEntryChangeEdevToTextcode, edev, mode, text);
}

uint32_t QLCodeGeneratorW::ChangeEDevListToMonitorSequence(uint32_t lead, EDevListEntry* list, uint32_t count,
                                                           uint32_t trailing1, uint32_t trailing2) {
    return Call<PFN_ChangeEDevListToMonitorSequence>(ql::codegen::kEntryChangeEDevListToMonitorSequence, lead,
                                                     list, count, trailing1, trailing2);
}

uint32_t QLCodeGeneratorW::CheckDeviceKind(DevCode* dev, DevKindInfo* out) {
    return Call<PFN_CheckDeviceKind>(ql::codegen::kEntryCheckDeviceKind, dev, out);
}

uint32_t QLCodeGeneratorW::CheckEDeviceKind(EdevCode* edev, EdevKindInfo* out) {
    return Call<PFN_CheckEDeviceKind>(ql::codegen::kEntryCheckEDeviceKind, edev, out);
}

uint32_t QLCodeGeneratorW::CheckEDeviceKindDetail(EdevCode* edev, EdevKindDetailInfo* kind,
                                                  EdevNotationInfo* notation) {
    return Call<PFN_CheckEDeviceKindDetail>(ql::codegen::kEntryCheckEDeviceKindDetail, edev, kind, notation);
}

uint32_t QLCodeGeneratorW::CheckEDeviceRange(EdevCode* edev, EdevRangeInfo* out) {
    return Call<PFN_CheckEDeviceRange>(ql::codegen::kEntryCheckEDeviceRange, edev, out);
}

uint32_t QLCodeGeneratorW::ReadEDeviceRange(EdevCode* edev, uint64_t* rangeSize, uint64_t* rangeExtra) {
    return Call<PFN_ReadEDeviceRange>(ql::codegen::kEntryReadEDeviceRange, edev, rangeSize, rangeExtra);
}
