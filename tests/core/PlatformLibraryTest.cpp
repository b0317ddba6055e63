// The platform layer's library calls on paths that name no library.
#include <gtest/gtest.h>

#include <string>

#include "platform/DynamicLibrary.h"

namespace {

using ql::platform::IsLibraryResident;
using ql::platform::LastLibraryError;
using ql::platform::OpenLibrary;

// dlopen("") would hand back the program itself, whose symbols a bridge
// would then take for a code generator's.
TEST(PlatformLibrary, AnEmptyPathOpensNothing) { EXPECT_EQ(OpenLibrary(L""), nullptr); }

// A path that no file can have (a lone surrogate, a zero inside) and one
// of a file that does not exist: no library of that path is loaded.
TEST(PlatformLibrary, PathsOfNoLoadedLibraryAreNotResident) {
    EXPECT_FALSE(IsLibraryResident(std::wstring{L'a', static_cast<wchar_t>(0xD83D), L'b'}));
    EXPECT_FALSE(IsLibraryResident(std::wstring(L"a\0b", 3)));
    EXPECT_FALSE(IsLibraryResident(L"no-such-folder/no-such-library.so"));
}

// The reason of a failed load is a text; asked again with no load in
// between (dlerror then has none left) it is still one.
TEST(PlatformLibrary, TheReasonOfAFailedLoadIsAlwaysAText) {
    ASSERT_EQ(OpenLibrary(L"no-such-folder/no-such-library.so"), nullptr);
    EXPECT_FALSE(LastLibraryError().empty());
    EXPECT_FALSE(LastLibraryError().empty());
}

} // namespace
