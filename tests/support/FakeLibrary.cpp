// The fake code generators as the tests load them, to script and read them.
#include "support/TestSupport.h"

#include "platform/DynamicLibrary.h"
#include "support/TextEncoding.h"
#include "platform/TextCodec.h"

namespace qltest {
namespace {

// Stands in for the state of a library that failed to load, so that a test
// fails instead of crashing.
FakeState g_unloadedState;

std::wstring FakeLibraryPath(const std::wstring& baseName) {
    return ExecutableDirectory() + L"CodeGenerator" + PathSeparator() + LibraryFileName(baseName);
}

} // namespace

FakeLibrary::FakeLibrary(const std::wstring& baseName)
        : FakeLibrary(AtPath{FakeLibraryPath(baseName)}) {}

FakeLibrary::FakeLibrary(const AtPath& file) : state_(&g_unloadedState) {
    const std::wstring& path = file.path;
    handle_ = ql::platform::OpenLibrary(path);
    if (handle_ == nullptr) {
        ADD_FAILURE() << "cannot load the fake code generator " << ql::platform::Utf8FromWide(path);
        return;
    }
    const auto getState =
        reinterpret_cast<PFN_FakeGetState>(ql::platform::LibrarySymbol(handle_, "FakeGetState"));
    reset_ = reinterpret_cast<PFN_FakeReset>(ql::platform::LibrarySymbol(handle_, "FakeReset"));
    if (getState == nullptr || reset_ == nullptr) {
        ADD_FAILURE() << "the fake code generator " << ql::platform::Utf8FromWide(path)
                      << " lacks its test exports";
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
    ql::platform::CloseLibrary(handle_);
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

} // namespace qltest
