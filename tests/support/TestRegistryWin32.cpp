// Windows: the registry that a test writes is HKEY_LOCAL_MACHINE of the Wine
// prefix, written through the registry API (platform/Host.h), in the test
// process's own view or in the one a TestRegistry names.
#include "support/TestSupport.h"

#include "platform/Host.h"
#include "platform/Registry.h"

namespace qltest {
namespace {

// The tree that every test key lies under; removing it empties the registry
// as the module sees it.
constexpr const wchar_t* kRootKey = L"SOFTWARE\\QUENDRAVIL";

void DeleteTree(const std::wstring& key, uint32_t view) {
    const int32_t status = ql::platform::DeleteRegistryTree(key, view);
    if (status != ql::platform::kRegistrySuccess && status != ql::platform::kRegistryNotFound) {
        ADD_FAILURE() << "cannot remove registry key, error " << status;
    }
}

} // namespace

TestRegistry::TestRegistry() { Clear(); }

TestRegistry::TestRegistry(uint32_t view) : view_(view) { Clear(); }

TestRegistry::~TestRegistry() { Clear(); }

void TestRegistry::SetRaw(const std::wstring& key, const std::wstring& name, uint32_t type,
                          const std::vector<uint8_t>& bytes) {
    const int32_t created = ql::platform::CreateRegistryKey(key, view_);
    if (created != ql::platform::kRegistrySuccess) {
        ADD_FAILURE() << "cannot create registry key, error " << created;
        return;
    }
    const int32_t status = ql::platform::SetRegistryValue(key, name, type, bytes, view_);
    if (status != ql::platform::kRegistrySuccess) {
        ADD_FAILURE() << "cannot set registry value, error " << status;
    }
}

void TestRegistry::CreateKey(const std::wstring& key) {
    const int32_t status = ql::platform::CreateRegistryKey(key, view_);
    if (status != ql::platform::kRegistrySuccess) {
        ADD_FAILURE() << "cannot create registry key, error " << status;
    }
}

void TestRegistry::RemoveKey(const std::wstring& key) { DeleteTree(key, view_); }

void TestRegistry::Clear() { DeleteTree(kRootKey, view_); }

} // namespace qltest
