// The fake code generators as the tests load them, to script and read them.
#include "support/TestSupport.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include "support/TextEncoding.h"

namespace qltest {
namespace {

// Stands in for the state of a library that failed to load, so that a test
// fails instead of crashing.
FakeState g_unloadedState;

std::wstring FakeLibraryPath(const std::wstring& baseName) {
    return ExecutableDirectory() + L"CodeGenerator" + PathSeparator() + LibraryFileName(baseName);
}

void* LoadLibraryFile(const std::wstring& path) {
#if defined(_WIN32)
    return reinterpret_cast<void*>(LoadLibraryW(path.c_str()));
#else
    return dlopen(ToUtf8(path).c_str(), RTLD_NOW | RTLD_LOCAL);
#endif
}

void* FindSymbol(void* library, const char* name) {
#if defined(_WIN32)
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
#else
    return dlsym(library, name);
#endif
}

void UnloadLibrary(void* library) {
#if defined(_WIN32)
    FreeLibrary(static_cast<HMODULE>(library));
#else
    dlclose(library);
#endif
}

}  // namespace

FakeLibrary::FakeLibrary(const std::wstring& baseName) : FakeLibrary(AtPath{FakeLibraryPath(baseName)}) {}

FakeLibrary::FakeLibrary(const AtPath& file) : state_(&g_unloadedState) {
    const std::wstring& path = file.path;
    handle_ = LoadLibraryFile(path);
    if (handle_ == nullptr) {
        ADD_FAILURE() << "cannot load the fake code generator " << ToUtf8(path);
        return;
    }
    const auto getState = reinterpret_cast<PFN_FakeGetState>(FindSymbol(handle_, "FakeGetState"));
    reset_ = reinterpret_cast<PFN_FakeReset>(FindSymbol(handle_, "FakeReset"));
    if (getState == nullptr || reset_ == nullptr) {
        ADD_FAILURE() << "the fake code generator " << ToUtf8(path) << " lacks its test exports";
        reset_ = nullptr;
        return;
    }
    state_ = getState();
}

FakeLibrary::~FakeLibrary() {
    if (handle_ == nullptr) {
        return;
    }
    // The module may keep the library loaded: leave no address of the test's
    // behind in it.
    state_->log = nullptr;
    UnloadLibrary(handle_);
}

void FakeLibrary::Reset() const {
    if (reset_ != nullptr) {
        reset_();
    }
}

Fakes::Fakes() {
    w.State().log = &log;
    wktr.State().log = &log;
    wpq.State().log = &log;
    Reset();
}

void Fakes::Reset() {
    w.Reset();
    wktr.Reset();
    wpq.Reset();
    log.count = 0;
}

}  // namespace qltest
