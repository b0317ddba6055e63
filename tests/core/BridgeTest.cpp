// The code generator bridge driven directly: finding and loading the
// libraries through the registry, choosing one by CPU code, binding and
// calling entry points, teardown. The platform table is wrapped so that the
// tests see every load, symbol lookup and key the bridge touches.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "codegen/QLCodeGeneratorW.h"
#include "codegen/RegistryRead.h"
#include "platform/Platform.h"
#include "support/PlatformOverride.h"
#include "support/TestSupport.h"

namespace {

using ql::platform::LibraryHandle;
using ql::platform::RegistryKey;
using qltest::FakeLibrary;

// ------------------------------------------------------ platform hooks

// What the bridge asked of the platform, in order.
struct PlatformRecord {
    // Holds each path passed to loadLibrary, also those that failed to load; tests count load
    // attempts with it and successes with the next field.
    std::vector<std::wstring> loadPaths;
    std::vector<LibraryHandle> loaded; // non-null results of loadLibrary
    std::vector<std::string> lookups;
    std::vector<LibraryHandle> unloaded;
    int keysOpened = 0;
    int keysClosed = 0;
    // Makes the size query of this value (the growing read) throw, as a
    // failed allocation would.
    const wchar_t* throwOnSizeQueryOf = nullptr;

    // The number of searches for a name shows whether the bridge used a cached entry point: a
    // second call that adds no lookup was served from the cache.
    size_t LookupsOf(const std::string& name) const {
        return static_cast<size_t>(std::count(lookups.begin(), lookups.end(), name));
    }
};

// The platform table takes plain function pointers, which cannot carry an object, so the hooks
// find their record here. It is set while a PlatformHooks lives and null otherwise; a hook called
// outside that time would dereference null, and two PlatformHooks at once would share the later
// one's record.
PlatformRecord* g_record = nullptr;

int32_t HookOpenKey(const wchar_t* subKey, RegistryKey* key) {
    const int32_t status = ql::platform::Native().openKey(subKey, key);
    // Only successful opens are counted, since a key that failed to open has nothing to close.
    // This is what lets tests demand that keysOpened equals keysClosed even when a key is missing.
    if (status == ql::platform::kRegistrySuccess) ++g_record->keysOpened;
    return status;
}

int32_t HookQueryValue(RegistryKey key, const wchar_t* name, wchar_t* buffer, uint32_t* byteSize) {
    // A null buffer marks a size query. A fixed read of a value with the same name passes a buffer
    // and goes through, so with the name set to CodeGeneratorName the reads for W and WKTR succeed
    // and the one for WPQ throws.
    if (buffer == nullptr && g_record->throwOnSizeQueryOf != nullptr &&
        std::wcscmp(name, g_record->throwOnSizeQueryOf) == 0) {
        throw std::bad_alloc();
    }
    return ql::platform::Native().queryValue(key, name, buffer, byteSize);
}

void HookCloseKey(RegistryKey key) {
    ++g_record->keysClosed;
    ql::platform::Native().closeKey(key);
}

LibraryHandle HookLoad(const std::wstring& path) {
    g_record->loadPaths.push_back(path);
    const LibraryHandle library = ql::platform::Native().loadLibrary(path);
    // Null results are left out, so the list can be compared directly with the list of unloaded
    // handles.
    if (library != nullptr) g_record->loaded.push_back(library);
    return library;
}

void* HookSymbol(LibraryHandle library, const char* name) {
    // Recorded before the search, so that a name the library does not export counts as a lookup
    // too.
    g_record->lookups.emplace_back(name);
    return ql::platform::Native().findSymbol(library, name);
}

void HookUnload(LibraryHandle library) {
    g_record->unloaded.push_back(library);
    ql::platform::Native().freeLibrary(library);
}

// Routes the platform table through the hooks for its lifetime.
class PlatformHooks {
public:
    PlatformHooks() {
        // The record is declared before platform_ and therefore exists before the table is
        // changed; the pointer is set before the first hook goes in.
        g_record = &record;
        ql::platform::Calls& calls = platform_.Table();
        calls.openKey = HookOpenKey;
        calls.queryValue = HookQueryValue;
        calls.closeKey = HookCloseKey;
        calls.loadLibrary = HookLoad;
        calls.findSymbol = HookSymbol;
        calls.freeLibrary = HookUnload;
    }
    // This body runs before platform_ is destroyed, so the hooks may still be in the table while
    // the pointer is null. A bridge must be gone by then, which holds for bridges that are locals
    // of a test body.
    ~PlatformHooks() { g_record = nullptr; }
    // A copy would leave g_record pointing at the record of the first object.
    PlatformHooks(const PlatformHooks&) = delete;
    PlatformHooks& operator=(const PlatformHooks&) = delete;

    // Tests start a new count by assigning an empty PlatformRecord. The object stays at its
    // address, so g_record remains valid; the assignment also clears throwOnSizeQueryOf.
    PlatformRecord record;

private:
    qltest::PlatformOverride platform_;
};

// ------------------------------------------------------------ fixture

constexpr wchar_t kInstallPath[] = L"InstallPath";
constexpr wchar_t kName[] = L"CodeGeneratorName";

std::vector<uint8_t> Utf16Bytes(const std::wstring& text) {
    // Two bytes for each character, low byte first, whatever the size of wchar_t: L"AB" gives 41
    // 00 42 00. No terminator is added, so a test that wants one has to put it in the text.
    std::vector<uint8_t> bytes;
    for (wchar_t c : text) {
        bytes.push_back(static_cast<uint8_t>(c & 0xFF));
        bytes.push_back(static_cast<uint8_t>((c >> 8) & 0xFF));
    }
    return bytes;
}

std::wstring CodeGeneratorFolder() {
    // Relies on InstallDirectory ending in a separator, because none is added between it and the
    // folder name.
    return qltest::InstallDirectory() + L"CodeGenerator" + qltest::PathSeparator();
}

bool EndsWith(const std::wstring& text, const std::wstring& end) {
    // The size test has to come first: for a text shorter than the end the subtraction would wrap,
    // and compare throws on a start position beyond the text.
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

class BridgeTest : public ::testing::Test {
protected:
    void SetUp() override { fakes.Reset(); }

    FakeState& W() { return fakes.w.State(); }
    FakeState& K() { return fakes.wktr.State(); }
    FakeState& P() { return fakes.wpq.State(); }
    const PlatformRecord& Record() const { return hooks.record; }

    // The members are built in this order and destroyed in reverse, so the hooks leave the
    // platform table before the fakes and the registry go away.
    qltest::TestRegistry registry;
    qltest::Fakes fakes;
    PlatformHooks hooks;
};

// ------------------------------------------------- finding and loading

TEST_F(BridgeTest, LoadsWThenWktrThenWpqAndAsksEachForAnObject) {
    registry.RegisterCodeGenerators();
    {
        // The inner scope ends the bridge before the last check, which then shows that teardown
        // closes no further keys.
        QLCodeGeneratorW bridge;
        const std::vector<std::wstring> expected = {
            CodeGeneratorFolder() + qltest::LibraryFileName(L"FakeGenW"),
            CodeGeneratorFolder() + qltest::LibraryFileName(L"FakeGenWKTR"),
            CodeGeneratorFolder() + qltest::LibraryFileName(L"FakeGenWPQ"),
        };
        EXPECT_EQ(Record().loadPaths, expected);
        EXPECT_EQ(W().calls[kFakeObjectNew], 1u);
        EXPECT_EQ(K().calls[kFakeObjectNew], 1u);
        EXPECT_EQ(P().calls[kFakeObjectNew], 1u);
        // The install path is read afresh for each library: six keys.
        EXPECT_EQ(Record().keysOpened, 6);
        EXPECT_EQ(Record().keysClosed, 6);
    }
    EXPECT_EQ(Record().keysClosed, 6);
}

TEST_F(BridgeTest, StopsFindingAtTheFirstMissingKeyOrValue) {
    struct Case {
        const char* what;
        std::function<void(qltest::TestRegistry&)> setUp;
        // Counts load attempts. The libraries are found in the order W, WKTR, WPQ, and a missing
        // key or value ends the search: without the WKTR key W has been tried, which makes 1, and
        // WPQ is not tried although its key exists.
        size_t loads;
    };
    const Case cases[] = {
        {"no CurrentVersion key",
         [](qltest::TestRegistry& r) { r.RemoveKey(qltest::kKeyCurrentVersion); }, 0},
        {"no InstallPath value",
         [](qltest::TestRegistry& r) {
             // Removing the key and creating it again leaves a key that opens but has no values,
             // which separates a missing value from a missing key.
             r.RemoveKey(qltest::kKeyCurrentVersion);
             r.CreateKey(qltest::kKeyCurrentVersion);
         },
         0},
        {"no W key", [](qltest::TestRegistry& r) { r.RemoveKey(qltest::kKeyCodeGeneratorW); }, 0},
        {"W key without its value",
         [](qltest::TestRegistry& r) {
             r.RemoveKey(qltest::kKeyCodeGeneratorW);
             r.CreateKey(qltest::kKeyCodeGeneratorW);
         },
         0},
        {"no WKTR key", [](qltest::TestRegistry& r) { r.RemoveKey(qltest::kKeyCodeGeneratorWKTR); },
         1},
        {"no WPQ key", [](qltest::TestRegistry& r) { r.RemoveKey(qltest::kKeyCodeGeneratorWPQ); },
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the complete set of keys and then takes one thing away, so no case
        // depends on the one before it.
        registry.Clear();
        registry.RegisterCodeGenerators();
        c.setUp(registry);
        // The hooks add to the record, so it has to be emptied before the bridge is built or the
        // loads of earlier cases would count.
        hooks.record = PlatformRecord();
        QLCodeGeneratorW bridge;
        EXPECT_EQ(Record().loadPaths.size(), c.loads);
        EXPECT_EQ(Record().keysOpened, Record().keysClosed);
        const uint32_t codes[] = {qltest::kCpuCodeW, qltest::kCpuCodeWKTR, qltest::kCpuCodeWPQ};
        // The codes stand in loading order, so those from index c.loads on belong to libraries
        // that were not tried. With one load, codes[1] and codes[2] must both be refused.
        for (size_t i = c.loads; i < 3; ++i) {
            EXPECT_EQ(bridge.Open(codes[i], nullptr, 0), ERR_GENERATOR_NOT_OPEN) << "library " << i;
        }
    }
}

TEST_F(BridgeTest, MissingFileOfWLeavesTheOthersLoaded) {
    // The argument names the library for W, here one without a file. The attempt is made and
    // fails, but unlike a missing key it does not end the search, hence three paths.
    registry.RegisterCodeGenerators(L"FakeGenMissing");
    QLCodeGeneratorW bridge;
    EXPECT_EQ(Record().loadPaths.size(), 3u);
    EXPECT_EQ(bridge.Open(0x215, nullptr, 0), 0u);
    EXPECT_EQ(K().calls[kFakeOpen], 1u);
    // Code 0x300 belongs to W. The refusal also drops the selection of WKTR made by the Open
    // before it, so the following call must fail instead of reaching WKTR with a code it was not
    // opened for.
    EXPECT_EQ(bridge.Open(0x300, nullptr, 0), ERR_GENERATOR_NOT_OPEN);
    // Nothing is selected now.
    EdevCode edev{};
    EdevKindInfo kind{};
    EXPECT_EQ(bridge.CheckEDeviceKind(&edev, &kind), ERR_GENERATOR_NOT_OPEN);
    EXPECT_EQ(K().calls[kFakeCheckEDeviceKind], 0u);
    // A refused Open is not final: the next one with a code of a loaded library selects again.
    EXPECT_EQ(bridge.Open(0x1011, nullptr, 0), 0u);
    EXPECT_EQ(P().calls[kFakeOpen], 1u);
}

TEST_F(BridgeTest, JoinsTheInstallPathUnchanged) {
    registry.RegisterCodeGenerators();
    std::wstring withoutSeparator = qltest::InstallDirectory();
    // InstallDirectory ends in a separator; without it the folder name is glued to the last
    // directory name.
    withoutSeparator.pop_back();
    // No separator is inserted for either path: Q: becomes Q:CodeGenerator, followed by a
    // separator and the file name.
    for (const std::wstring& installPath : {withoutSeparator, std::wstring(L"Q:")}) {
        registry.SetString(qltest::kKeyCurrentVersion, kInstallPath, installPath);
        hooks.record = PlatformRecord();
        QLCodeGeneratorW bridge;
        ASSERT_EQ(Record().loadPaths.size(), 3u);
        EXPECT_EQ(Record().loadPaths[0], installPath + L"CodeGenerator" + qltest::PathSeparator() +
                                             qltest::LibraryFileName(L"FakeGenW"));
        // The joined paths lead to no library, so the loads are attempted and fail. That is why
        // the test looks at the paths and not at the fakes.
        EXPECT_TRUE(Record().loaded.empty());
    }
}

// The fixed reads of W and WKTR take values of up to 256 bytes with the
// terminator (127 characters); the growing reads of WPQ take any length.
TEST_F(BridgeTest, ValueLengthLimits) {
    struct Case {
        const wchar_t* key;
        const wchar_t* value;
        // Characters without the terminator. With it, 127 characters take 128 * 2 = 256 bytes and
        // just fit a fixed read; 128 characters take 258 and do not.
        size_t length;
        size_t loads; // load attempts
    };
    const Case cases[] = {
        {qltest::kKeyCodeGeneratorW, kName, 127, 3},
        {qltest::kKeyCodeGeneratorW, kName, 128, 0},
        {qltest::kKeyCodeGeneratorWKTR, kName, 127, 3},
        {qltest::kKeyCodeGeneratorWKTR, kName, 128, 1},
        {qltest::kKeyCodeGeneratorWPQ, kName, 127, 3},
        {qltest::kKeyCodeGeneratorWPQ, kName, 128, 3},
        {qltest::kKeyCodeGeneratorWPQ, kName, 255, 3},
        {qltest::kKeyCodeGeneratorWPQ, kName, 256, 3},
        {qltest::kKeyCodeGeneratorWPQ, kName, 5000, 3},
        {qltest::kKeyCurrentVersion, kInstallPath, 127, 3},
        {qltest::kKeyCurrentVersion, kInstallPath, 128, 0},
    };
    // A value too long for a fixed read ends the search like a missing one: at W nothing has been
    // tried, at WKTR one library has. An install path of 128 characters gives 0 because the first
    // library already needs it.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.length << " characters under "
                                          << std::string(c.key, c.key + std::wcslen(c.key)));
        registry.Clear();
        registry.RegisterCodeGenerators();
        // A run of one letter names no library, so only the attempts and their paths are checked.
        const std::wstring text(c.length, L'n');
        registry.SetString(c.key, c.value, text);
        hooks.record = PlatformRecord();
        QLCodeGeneratorW bridge;
        ASSERT_EQ(Record().loadPaths.size(), c.loads);
        // This compares pointers, not text. It works because the table above uses the same
        // constants; a literal with equal text might have another address. The comparisons of
        // c.key depend on the same.
        if (c.value == kName && c.loads == 3) {
            const size_t index = c.key == qltest::kKeyCodeGeneratorW      ? 0
                                 : c.key == qltest::kKeyCodeGeneratorWKTR ? 1
                                                                          : 2;
            // The separator in front makes sure that the name is complete: a path that merely ends
            // in the same letters would otherwise pass.
            EXPECT_TRUE(EndsWith(Record().loadPaths[index], qltest::PathSeparator() + text));
        }
        if (c.value == kInstallPath && c.loads == 3) {
            // The last path is checked because the install path is read again for each library, so
            // this one comes from the third read.
            EXPECT_EQ(Record().loadPaths[2].compare(0, text.size(), text), 0);
        }
    }
}

// The fixed reads tell the registry their buffer holds 256 bytes: a value
// of one byte more does not fit, odd as it is.
TEST_F(BridgeTest, FixedReadsTakeNoValueOfMoreThan256Bytes) {
    for (const wchar_t* key : {qltest::kKeyCodeGeneratorW, qltest::kKeyCodeGeneratorWKTR}) {
        // Both sizes hold 128 whole characters, 257 / 2 being 128 with one byte left over. Only a
        // limit counted in bytes can accept the first and refuse the second.
        for (const size_t bytes : {256u, 257u}) {
            SCOPED_TRACE(::testing::Message()
                         << bytes << " bytes under " << std::string(key, key + std::wcslen(key)));
            registry.Clear();
            registry.RegisterCodeGenerators();
            // Filled without a terminator, so the 256 bytes are all text and the read has to end
            // at the value's size instead of at a zero.
            registry.SetRaw(key, kName, qltest::kRegBinary, std::vector<uint8_t>(bytes, 'n'));
            hooks.record = PlatformRecord();
            QLCodeGeneratorW bridge;
            const size_t loadsWhenRead = 3;
            // W is the first library, so its refusal leaves no attempt; when WKTR is refused, W
            // has already been tried.
            const size_t loadsWhenRefused = key == qltest::kKeyCodeGeneratorW ? 0 : 1;
            EXPECT_EQ(Record().loadPaths.size(), bytes == 256 ? loadsWhenRead : loadsWhenRefused);
        }
    }
}

TEST_F(BridgeTest, GrowingBufferHoldsAsManyCharactersAsTheValueHasBytes) {
    // The results are powers of two, at least 256 and not below the byte count: 257 goes up to
    // 512, while 4096 stays. They need 64 bits, since 0x80000001 goes up to 0x100000000. A
    // character takes two bytes, so as many characters as bytes is more than the text itself
    // fills.
    const std::pair<uint32_t, uint64_t> cases[] = {
        {0, 256},
        {255, 256},
        {256, 256},
        {257, 512},
        {4096, 4096},
        {4097, 8192},
        {0x80000000u, 0x80000000u},
        {0x80000001u, 0x100000000ull},
        {0xFFFFFFFFu, 0x100000000ull},
    };
    for (const auto& [bytes, chars] : cases) {
        EXPECT_EQ(ql::codegen::GrowingBufferChars(bytes), chars) << bytes;
    }
}

// A value's type is not looked at: its bytes are read as UTF-16 text up to
// the first zero or the value's end.
TEST_F(BridgeTest, ValuesOfAnyTypeAreReadAsText) {
    const std::wstring fileW = qltest::LibraryFileName(L"FakeGenW");
    const std::wstring fileWpq = qltest::LibraryFileName(L"FakeGenWPQ");
    struct Case {
        const char* what;
        const wchar_t* key;
        uint32_t type;
        std::vector<uint8_t> bytes;
        std::wstring name; // as joined into the path; empty = not read
    };
    // In the odd values the last byte has no partner and is read with a high byte of zero: 41 00
    // 42 gives AB. A value without bytes gives an empty name, so the path ends after the folder.
    // The percent signs of the expandable text stay as they are, because nothing is expanded.
    const Case cases[] = {
        {"REG_SZ without terminator", qltest::kKeyCodeGeneratorW, qltest::kRegSz, Utf16Bytes(fileW),
         fileW},
        {"REG_SZ without terminator, growing read", qltest::kKeyCodeGeneratorWPQ, qltest::kRegSz,
         Utf16Bytes(fileWpq), fileWpq},
        {"256 bytes without terminator", qltest::kKeyCodeGeneratorW, qltest::kRegSz,
         Utf16Bytes(std::wstring(128, L'n')), std::wstring(128, L'n')},
        {"dword", qltest::kKeyCodeGeneratorW, qltest::kRegDword, {0x41, 0x00, 0x42, 0x00}, L"AB"},
        {"odd binary", qltest::kKeyCodeGeneratorW, qltest::kRegBinary, {0x41, 0x00, 0x42}, L"AB"},
        {"odd binary, growing read",
         qltest::kKeyCodeGeneratorWPQ,
         qltest::kRegBinary,
         {0x41, 0x00, 0x42},
         L"AB"},
        {"zero inside",
         qltest::kKeyCodeGeneratorW,
         qltest::kRegBinary,
         {0x41, 0x00, 0x00, 0x00, 0x42, 0x00},
         L"A"},
        {"no bytes", qltest::kKeyCodeGeneratorWPQ, qltest::kRegBinary, {}, L""},
        {"expandable text", qltest::kKeyCodeGeneratorWKTR, 2, Utf16Bytes(L"x%y%\0"), L"x%y%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        registry.Clear();
        registry.RegisterCodeGenerators();
        registry.SetRaw(c.key, kName, c.type, c.bytes);
        hooks.record = PlatformRecord();
        QLCodeGeneratorW bridge;
        // Three attempts in each case, because a name that was read but leads to no library does
        // not stop the search.
        ASSERT_EQ(Record().loadPaths.size(), 3u);
        const size_t index = c.key == qltest::kKeyCodeGeneratorW      ? 0
                             : c.key == qltest::kKeyCodeGeneratorWKTR ? 1
                                                                      : 2;
        EXPECT_EQ(Record().loadPaths[index], CodeGeneratorFolder() + c.name);
    }
    // The names without terminator name real libraries, which load.
    EXPECT_GE(W().calls[kFakeObjectNew], 1u);
    EXPECT_GE(P().calls[kFakeObjectNew], 1u);
}

TEST_F(BridgeTest, FailedAllocationWhileFindingReleasesWhatWasLoaded) {
    registry.RegisterCodeGenerators();
    hooks.record.throwOnSizeQueryOf = kName; // WPQ's name, while its key is open
    // When a constructor throws, the destructor of the object does not run, so the bridge has to
    // release on this path what it already holds.
    EXPECT_THROW(QLCodeGeneratorW bridge, std::bad_alloc);
    // W and WKTR were loaded before the read for WPQ failed; both objects must be deleted and both
    // libraries unloaded, in loading order.
    EXPECT_EQ(Record().loaded.size(), 2u);
    EXPECT_EQ(W().calls[kFakeObjectDelete], 1u);
    EXPECT_EQ(W().lastHandle[kFakeObjectDelete], W().objectHandle);
    EXPECT_EQ(K().calls[kFakeObjectDelete], 1u);
    EXPECT_EQ(K().lastHandle[kFakeObjectDelete], K().objectHandle);
    EXPECT_EQ(Record().unloaded, Record().loaded);
    // The key with WPQ's name was open when the exception passed, so equal counts show that it was
    // closed on the way out.
    EXPECT_EQ(Record().keysOpened, Record().keysClosed);
}

// A library that lacks "ObjectNew" or "ObjectDelete" counts as not loaded:
// it is unloaded at once, nothing in it is called, and finding goes on.
TEST_F(BridgeTest, LibraryWithoutObjectExportsCountsAsNotLoaded) {
    for (const wchar_t* variant : {L"FakeGenNoObjectNew", L"FakeGenNoObjectDelete"}) {
        SCOPED_TRACE(std::string(variant, variant + std::wcslen(variant)));
        // The variant is a library of its own with its own state, so the counts of the fixture's
        // fakes say nothing about it.
        FakeLibrary fake(variant);
        fake.Reset();
        registry.Clear();
        registry.RegisterCodeGenerators(variant);
        hooks.record = PlatformRecord();
        {
            QLCodeGeneratorW bridge;
            ASSERT_EQ(Record().loaded.size(), 3u);
            // The variant takes the place of W and is loaded first, so its handle is loaded[0]. It
            // is the only one given back while the bridge lives.
            EXPECT_EQ(Record().unloaded, std::vector<LibraryHandle>{Record().loaded[0]});
            EXPECT_EQ(fake.State().calls[kFakeObjectNew], 0u);
            EXPECT_EQ(bridge.Open(0x300, nullptr, 0), ERR_GENERATOR_NOT_OPEN);
            EXPECT_EQ(fake.State().calls[kFakeOpen], 0u);
            EXPECT_EQ(bridge.Open(0x215, nullptr, 0), 0u);
        }
        EXPECT_EQ(fake.State().calls[kFakeObjectDelete], 0u);
        // One unload for the variant during the search and two at teardown for WKTR and WPQ. A
        // fourth would mean that the variant was released twice.
        EXPECT_EQ(Record().unloaded.size(), 3u);
    }
}

// --------------------------------------------------------- selection

TEST_F(BridgeTest, ChoosesTheLibraryByCpuCode) {
    registry.RegisterCodeGenerators();
    struct Case {
        uint32_t code;
        char library;
    };
    // In these rows the low 16 bits decide: 0x021x goes to WKTR, 0x101x to WPQ and the others to
    // W. Higher bits do not matter, so 0x10215 counts as 0x0215. The exception for 0x1018 compares
    // the whole value, so 0x11018 goes to WPQ.
    std::vector<Case> cases = {
        {0x210, 'K'},
        {0x21F, 'K'},
        {0x10215, 'K'},
        {0xFFFF0210u, 'K'},
        {0x1018, 'W'},
        {0x101C, 'W'},
        {0x1020, 'W'},
        {0x1000, 'W'},
        {0x200, 'W'},
        {0x220, 'W'},
        {0x250, 'W'},
        {0x300, 'W'},
        {0, 'W'},
        // Only the whole values 0x1018 and 0x101C are left out.
        {0x11018, 'P'},
        {0x1101C, 'P'},
        {0x80001010u, 'P'},
    };
    for (uint32_t code = 0x1010; code <= 0x101F; ++code) {
        cases.push_back({code, code == 0x1018 || code == 0x101C ? 'W' : 'P'});
    }
    // One bridge serves all the cases, so each row also tests changing over from the library that
    // the row before it selected.
    QLCodeGeneratorW bridge;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << "code 0x" << c.code);
        fakes.Reset();
        EXPECT_EQ(bridge.Open(c.code, nullptr, 0), 0u);
        // Exactly one call is logged, so changing to another library does not close the one
        // selected before.
        ASSERT_EQ(fakes.log.count, 1u);
        EXPECT_EQ(fakes.log.calls[0].library, c.library);
        EXPECT_EQ(fakes.log.calls[0].entry, uint32_t{kFakeOpen});
        FakeState& chosen = c.library == 'W' ? W() : c.library == 'K' ? K() : P();
        // The library receives the code whole, including the upper bits that played no part in
        // choosing it.
        EXPECT_EQ(chosen.openCpuCode, c.code);
        EXPECT_EQ(fakes.log.calls[0].handle, chosen.objectHandle);
    }
}

// Every wrapper with its arguments, and the entry point it reaches.
struct WrapperCall {
    const char* name;
    FakeEntry entry;
    std::function<uint32_t(QLCodeGeneratorW&)> call;
};

std::vector<WrapperCall> AllWrappers() {
    // The objects are static because the returned functions use them after this function has
    // ended. They are shared by all calls, so a wrapper may find what an earlier one left in them.
    static EdevCode edev{};
    // ChangeTextToDevcode is given the 12-byte area the module reserves.
    alignas(DevCode) static uint8_t devArea[kDevCodeAreaSize] = {};
    static DevCode& dev = *reinterpret_cast<DevCode*>(devArea);
    static EdevKindInfo kind{};
    static EdevKindDetailInfo detail{};
    static EdevNotationInfo notation{};
    static EdevRangeInfo range{};
    static DevKindInfo devKind{};
    static uint64_t rangeSize = 0;
    static uint64_t rangeExtra = 0;
    static PToMcodeRecord record{};
    static uint32_t value = 0;
    static wchar_t text[kEdevTextBufferChars] = {};
    static EDevListEntry list[1] = {};
    // Open is not in the list, because it changes the selection that the other wrappers depend on;
    // the tests call it themselves.
    return {
        {"Close", kFakeClose, [](QLCodeGeneratorW& b) { return b.Close(); }},
        {"SetParameterBlock", kFakeSetParameterBlock,
         [](QLCodeGeneratorW& b) { return b.SetParameterBlock(nullptr, 0); }},
        {"ChangePToMcode", kFakeChangePToMcode,
         [](QLCodeGeneratorW& b) {
             // The record is static and the last call's buffer has been freed, so the stale
             // pointer is cleared before each call. A buffer that the generator stores there
             // belongs to the caller and is released once the result has been kept.
             record.Buffer = nullptr;
             const uint32_t result = b.ChangePToMcode(&record, &value);
             ql::platform::Native().freeTaskMemory(record.Buffer);
             return result;
         }},
        {"ChangeTextToDevcode", kFakeChangeTextToDevcode,
         [](QLCodeGeneratorW& b) { return b.ChangeTextToDevcode(L"D1", 7, &dev); }},
        {"ChangeTextToEdevcode", kFakeChangeTextToEdevcode,
         [](QLCodeGeneratorW& b) { return b.ChangeTextToEdevcode(L"D1", 71, &edev); }},
        {"ChangeEdevToTextcode", kFakeChangeEdevToTextcode,
         [](QLCodeGeneratorW& b) { return b.ChangeEdevToTextcode(&edev, 7, text); }},
        {"ChangeEDevListToMonitorSequence", kFakeChangeEDevListToMonitorSequence,
         [](QLCodeGeneratorW& b) { return b.ChangeEDevListToMonitorSequence(5, list, 1, 6, 8); }},
        {"CheckDeviceKind", kFakeCheckDeviceKind,
         [](QLCodeGeneratorW& b) { return b.CheckDeviceKind(&dev, &devKind); }},
        {"CheckEDeviceKind", kFakeCheckEDeviceKind,
         [](QLCodeGeneratorW& b) { return b.CheckEDeviceKind(&edev, &kind); }},
        {"CheckEDeviceKindDetail", kFakeCheckEDeviceKindDetail,
         [](QLCodeGeneratorW& b) { return b.CheckEDeviceKindDetail(&edev, &detail, &notation); }},
        {"CheckEDeviceRange", kFakeCheckEDeviceRange,
         [](QLCodeGeneratorW& b) { return b.CheckEDeviceRange(&edev, &range); }},
        {"ReadEDeviceRange", kFakeReadEDeviceRange,
         [](QLCodeGeneratorW& b) { return b.ReadEDeviceRange(&edev, &rangeSize, &rangeExtra); }},
    };
}

// An entry point that the library does not export answers
// ERR_NOT_SUPPORTED, and nothing is cached for it. (This fake keeps only
// "Open" and "Close".)
TEST_F(BridgeTest, MissingEntryPointIsNotSupported) {
    FakeLibrary fake(L"FakeGenNoEntries");
    fake.Reset();
    registry.RegisterCodeGenerators(L"FakeGenNoEntries");
    QLCodeGeneratorW bridge;
    EXPECT_EQ(bridge.Open(0x300, nullptr, 0), 0u);
    EXPECT_EQ(fake.State().calls[kFakeOpen], 1u);
    for (const WrapperCall& wrapper : AllWrappers()) {
        // This fake does export Close, so it would not give the answer expected here.
        if (wrapper.entry == kFakeClose) continue;
        EXPECT_EQ(wrapper.call(bridge), ERR_NOT_SUPPORTED) << wrapper.name;
    }
    EdevCode edev{};
    EdevKindInfo kind{};
    // The loop has already called this wrapper once. The second call searches again, which makes
    // two lookups and shows that a failed search is not remembered.
    EXPECT_EQ(bridge.CheckEDeviceKind(&edev, &kind), ERR_NOT_SUPPORTED);
    EXPECT_EQ(Record().LookupsOf("CheckEDeviceKind"), 2u);
    EXPECT_EQ(W().calls[kFakeCheckEDeviceKind], 0u);
}

TEST_F(BridgeTest, EveryWrapperIsNotOpenBeforeAnyOpen) {
    registry.RegisterCodeGenerators();
    QLCodeGeneratorW bridge;
    // Taken after the bridge is built, so that calls made during construction are not held against
    // the wrappers.
    const uint32_t logged = fakes.log.count;
    for (const WrapperCall& wrapper : AllWrappers()) {
        EXPECT_EQ(wrapper.call(bridge), ERR_GENERATOR_NOT_OPEN) << wrapper.name;
    }
    EXPECT_EQ(fakes.log.count, logged);
    // The refusal comes before the search for the entry point: with no library selected there is
    // nothing to search in.
    EXPECT_EQ(Record().LookupsOf("Close"), 0u);
}

TEST_F(BridgeTest, WrappersPassArgumentsAndResultsUnchanged) {
    registry.RegisterCodeGenerators();
    QLCodeGeneratorW bridge;
    const uint16_t word = 0;
    // Two different addresses are enough, since only the pointers are compared. The second lies
    // one past the word: it may be formed but must not be read.
    const uint16_t* entries[2] = {&word, &word + 1};
    K().result[kFakeOpen] = 0;
    ASSERT_EQ(bridge.Open(0x215, entries, 2), 0u);
    EXPECT_EQ(K().openCpuCode, 0x215u);
    EXPECT_EQ(K().openCount, 2u);
    // The second element is checked because it shows that the array itself was passed on and not
    // just its first entry.
    EXPECT_EQ(K().openEntries[1], entries[1]);
    // Close comes first in the list and the wrappers after it still have to reach WKTR, so a Close
    // that is answered with this nonzero result leaves the selection in place.
    for (const WrapperCall& wrapper : AllWrappers()) {
        SCOPED_TRACE(wrapper.name);
        // Each wrapper gets an answer made from its own entry number, so one that reached a
        // neighbouring entry point would return the wrong value. ReadEDeviceRange is scripted with
        // GEN_NO_RANGE instead.
        const uint32_t scripted =
            wrapper.entry == kFakeReadEDeviceRange ? GEN_NO_RANGE : 0x0F000000u + wrapper.entry;
        K().result[wrapper.entry] = scripted;
        EXPECT_EQ(wrapper.call(bridge), scripted);
        EXPECT_EQ(K().calls[wrapper.entry], 1u);
        EXPECT_EQ(K().lastHandle[wrapper.entry], K().objectHandle);
    }
    EXPECT_EQ(std::wstring(K().lastText), L"D1");
    // The 71 comes from ChangeTextToEdevcode; its neighbours pass 7, so the value shows which call
    // it belongs to.
    EXPECT_EQ(K().lastMode, 71u);
    // The four numbers 5, 1, 6 and 8 all differ, so exchanged arguments would be noticed.
    EXPECT_EQ(K().seqLead, 5u);
    EXPECT_EQ(K().seqCount, 1u);
    EXPECT_EQ(K().seqTrailing1, 6u);
    EXPECT_EQ(K().seqTrailing2, 8u);
    EXPECT_EQ(W().calls[kFakeCheckEDeviceKind] + P().calls[kFakeCheckEDeviceKind], 0u);
}

// The bound entry points stay for a CPU code of the same family (bits 8 to
// 15 and the WPQ answer) served by the same library; else they are looked up
// again.
TEST_F(BridgeTest, EntryCacheIsKeptOnlyWithinOneFamilyAndLibrary) {
    registry.RegisterCodeGenerators();
    struct Case {
        uint32_t first;
        uint32_t second;
        bool keeps;
        char secondLibrary;
        bool sameHandles = false; // every library's object has one handle value
    };
    // Codes 0x211 and 0x10211 both have 02 in bits 8 to 15, so the cache stays. 0x1011 and 0x1018
    // share 10 there, but only the first belongs to WPQ. 0x211 and 0x250 share 02 but are served
    // by WKTR and W; entry points kept across that change would call into the wrong library.
    const Case cases[] = {
        {0x211, 0x213, true, 'K'},
        {0x211, 0x10211, true, 'K'},
        {0x300, 0x350, true, 'W'},
        {0x1011, 0x1012, true, 'P'},
        {0x211, 0x1011, false, 'P'},
        {0x1011, 0x1018, false, 'W'},
        {0x1018, 0x1011, false, 'P'},
        {0x211, 0x311, false, 'W'},
        // Same family, different library.
        {0x211, 0x250, false, 'W'},
        {0x250, 0x211, false, 'K'},
        // Handles are each library's own: equal ones do not make it the
        // same library.
        {0x211, 0x250, false, 'W', true},
        {0x250, 0x211, false, 'K', true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << "0x" << c.first << " then 0x" << c.second
                                          << (c.sameHandles ? ", same handles" : ""));
        fakes.Reset();
        // The handles have to be set before the bridge is built, because its constructor asks each
        // library for its object.
        if (c.sameHandles) W().objectHandle = K().objectHandle = P().objectHandle = 0x2000;
        QLCodeGeneratorW bridge;
        // Emptied once the bridge exists, so that the log holds just the four calls below and
        // index 3 is the last of them.
        fakes.log.count = 0;
        hooks.record = PlatformRecord();
        EdevCode edev{};
        EdevKindInfo kind{};
        ASSERT_EQ(bridge.Open(c.first, nullptr, 0), 0u);
        ASSERT_EQ(bridge.CheckEDeviceKind(&edev, &kind), 0u);
        ASSERT_EQ(bridge.Open(c.second, nullptr, 0), 0u);
        ASSERT_EQ(bridge.CheckEDeviceKind(&edev, &kind), 0u);
        // A kept cache needs one lookup for both calls, a dropped one needs two. Open itself is
        // cached like the other entry points and follows the same count.
        const size_t lookups = c.keeps ? 1 : 2;
        EXPECT_EQ(Record().LookupsOf("Open"), lookups);
        EXPECT_EQ(Record().LookupsOf("CheckEDeviceKind"), lookups);
        ASSERT_EQ(fakes.log.count, 4u);
        EXPECT_EQ(fakes.log.calls[3].library, c.secondLibrary);
    }
}

// An Open whose library answers nonzero still selects that library, but
// its CPU code is not remembered: the next Open starts with an empty cache.
TEST_F(BridgeTest, FailedOpenSelectsItsLibraryButIsNotRemembered) {
    registry.RegisterCodeGenerators();
    QLCodeGeneratorW bridge;
    K().result[kFakeOpen] = 0x0400AAAAu;
    EXPECT_EQ(bridge.Open(0x215, nullptr, 0), 0x0400AAAAu);
    EdevCode edev{};
    EdevKindInfo kind{};
    // The call reaches WKTR although its Open failed: the selection is made whatever the library
    // answers.
    EXPECT_EQ(bridge.CheckEDeviceKind(&edev, &kind), 0u);
    EXPECT_EQ(K().lastHandle[kFakeCheckEDeviceKind], K().objectHandle);
    EXPECT_EQ(bridge.Open(0x215, nullptr, 0), 0x0400AAAAu);
    // The code is the same as before, yet Open is looked up again, since the failure left no code
    // to compare it with.
    EXPECT_EQ(Record().LookupsOf("Open"), 2u);
    K().result[kFakeOpen] = 0;
    EXPECT_EQ(bridge.Open(0x215, nullptr, 0), 0u);
    // The third lookup still happens because both earlier attempts failed. From this success on
    // 0x215 is remembered, so 0x216 of the same family adds no lookup.
    EXPECT_EQ(Record().LookupsOf("Open"), 3u);
    EXPECT_EQ(bridge.Open(0x216, nullptr, 0), 0u);
    EXPECT_EQ(Record().LookupsOf("Open"), 3u);
    // A failed Open after a successful one keeps the remembered code.
    K().result[kFakeOpen] = 1;
    EXPECT_EQ(bridge.Open(0x217, nullptr, 0), 1u);
    // The failure with 0x217 does not erase the remembered 0x216, so 0x218 finds its family
    // unchanged and the count stays at 3.
    EXPECT_EQ(bridge.Open(0x218, nullptr, 0), 1u);
    EXPECT_EQ(Record().LookupsOf("Open"), 3u);
}

TEST_F(BridgeTest, TwoBridgesShareNothing) {
    registry.RegisterCodeGenerators();
    // The handle is changed between the two constructions, so each bridge holds a different object
    // of the same library and the calls can be told apart.
    K().objectHandle = 0x111;
    QLCodeGeneratorW first;
    K().objectHandle = 0x222;
    QLCodeGeneratorW second;
    EdevCode edev{};
    EdevKindInfo kind{};
    ASSERT_EQ(first.Open(0x215, nullptr, 0), 0u);
    // The Open on the first bridge selects nothing for the second.
    EXPECT_EQ(second.CheckEDeviceKind(&edev, &kind), ERR_GENERATOR_NOT_OPEN);
    ASSERT_EQ(second.Open(0x215, nullptr, 0), 0u);
    // The calls alternate after both bridges are open, so a handle or selection shared between
    // them would show up as the wrong value.
    first.CheckEDeviceKind(&edev, &kind);
    EXPECT_EQ(K().lastHandle[kFakeCheckEDeviceKind], 0x111u);
    second.CheckEDeviceKind(&edev, &kind);
    EXPECT_EQ(K().lastHandle[kFakeCheckEDeviceKind], 0x222u);
}

// ---------------------------------------------------------- teardown

TEST_F(BridgeTest, TeardownClosesThenDeletesEachObjectAndUnloads) {
    registry.RegisterCodeGenerators();
    std::vector<LibraryHandle> loaded;
    {
        QLCodeGeneratorW bridge;
        loaded = Record().loaded;
        ASSERT_EQ(bridge.Open(0x215, nullptr, 0), 0u);
        // Emptied as the last step in the scope, so that only the calls made by teardown are in
        // the log.
        fakes.log.count = 0;
    }
    // Close comes first because it needs the object that ObjectDelete ends, and only the selected
    // library gets it. All three objects are then deleted in loading order, whether they were
    // opened or not.
    const FakeCall expected[] = {
        {'K', kFakeClose, K().objectHandle},
        {'W', kFakeObjectDelete, W().objectHandle},
        {'K', kFakeObjectDelete, K().objectHandle},
        {'P', kFakeObjectDelete, P().objectHandle},
    };
    ASSERT_EQ(fakes.log.count, 4u);
    for (uint32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(fakes.log.calls[i].library, expected[i].library);
        EXPECT_EQ(fakes.log.calls[i].entry, expected[i].entry);
        EXPECT_EQ(fakes.log.calls[i].handle, expected[i].handle);
    }
    // The libraries are unloaded in the order in which they were loaded, each of them once.
    EXPECT_EQ(Record().unloaded, loaded);
}

TEST_F(BridgeTest, TeardownWithoutSelectionDoesNotClose) {
    // The second argument names the library for WKTR, here one without a file, so an Open with a
    // WKTR code leaves nothing selected.
    registry.RegisterCodeGenerators(L"FakeGenW", L"FakeGenMissing");
    {
        QLCodeGeneratorW bridge;
        EXPECT_EQ(bridge.Open(0x215, nullptr, 0), ERR_GENERATOR_NOT_OPEN);
        fakes.log.count = 0;
    }
    // Only W and WPQ have an object to delete; the place of WKTR is passed over.
    ASSERT_EQ(fakes.log.count, 2u);
    EXPECT_EQ(fakes.log.calls[0].library, 'W');
    EXPECT_EQ(fakes.log.calls[0].entry, uint32_t{kFakeObjectDelete});
    EXPECT_EQ(fakes.log.calls[1].library, 'P');
    EXPECT_EQ(fakes.log.calls[1].entry, uint32_t{kFakeObjectDelete});
    // Without a selection teardown does not even search for Close.
    EXPECT_EQ(Record().LookupsOf("Close"), 0u);
}

TEST_F(BridgeTest, BridgeWithoutAnyLibrary) {
    {
        // No code generators are registered in this test, so the search ends at the first key and
        // the bridge is built without an exception.
        QLCodeGeneratorW bridge;
        for (uint32_t code : {qltest::kCpuCodeW, qltest::kCpuCodeWKTR, qltest::kCpuCodeWPQ}) {
            EXPECT_EQ(bridge.Open(code, nullptr, 0), ERR_GENERATOR_NOT_OPEN);
        }
        for (const WrapperCall& wrapper : AllWrappers()) {
            EXPECT_EQ(wrapper.call(bridge), ERR_GENERATOR_NOT_OPEN) << wrapper.name;
        }
    }
    // Nothing was found, so no load is attempted, no entry point is searched for and teardown has
    // nothing to unload.
    EXPECT_TRUE(Record().loadPaths.empty());
    EXPECT_TRUE(Record().lookups.empty());
    EXPECT_TRUE(Record().unloaded.empty());
}

} // namespace
