/*
 * Finds the real library through the registry value named by this copy's label and resolves entry
 * points in it. RealPath and RealEntry both go through Loaded, so whichever is called first
 * triggers the one lookup and load.
 */
#include "RealLibrary.h"

#include <optional>

#include "TraceKeys.h"
#include "codegen/RegistryRead.h"
#include "platform/Platform.h"
#include "platform/TextCodec.h"

namespace qltrace {
namespace {

struct Real {
    bool looked = false;
    std::wstring path;
    std::string utf8Path;
    ql::platform::LibraryHandle handle = nullptr;
};

Real& TheReal() {
    static Real real;
    return real;
}

std::wstring WideLabel() {
    const std::string label = Label();
    return std::wstring(label.begin(), label.end());
}

// 1. The path from the registry; 2. the library, loaded once.
Real& Loaded() {
    Real& real = TheReal();
    if (real.looked) return real;
    // Set before the lookup, so a missing registry value or a failed load is remembered and not
    // tried again.
    real.looked = true;
    const std::wstring label = WideLabel();
    const std::optional<std::wstring> path =
        ql::codegen::ReadRegistryText(kTraceKey, label.c_str(), ql::codegen::ValueRead::Growing);
    if (!path) return real;
    real.path = *path;
    real.utf8Path = ql::platform::Utf8FromWide(*path);
    // The path is kept even if loading fails: RealPath then names the library while RealEntry
    // returns null.
    real.handle = ql::platform::Current().loadLibrary(real.path);
    return real;
}

} // namespace

const char* Label() { return QLTRACE_LABEL; }

const std::string& RealPath() { return Loaded().utf8Path; }

void* RealEntry(const char* name) {
    Real& real = Loaded();
    return real.handle != nullptr ? ql::platform::Current().findSymbol(real.handle, name) : nullptr;
}

} // namespace qltrace
