// The registry primitives of the platform table on both builds: the same
// call shape as RegQueryValueExW, sizes in bytes of UTF-16 text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "support/TestSupport.h"

namespace {

constexpr wchar_t kKey[] = L"SOFTWARE\\QUENDRAVIL\\Quorvalink\\CodeGeneratorWPQ";

// The Windows registry's own codes, which the Linux stand-in gives too.
constexpr int32_t kErrorFileNotFound = 2;
constexpr int32_t kErrorMoreData = 234;

class RegistryReadTest : public ::testing::Test {
protected:
    // The key, opened through the native primitives; closed at tear-down.
    ql::platform::RegistryKey Open() {
        EXPECT_EQ(os.openKey(kKey, &key_), ql::platform::kRegistrySuccess);
        return key_;
    }
    void TearDown() override {
        if (key_ != nullptr) os.closeKey(key_);
    }

    qltest::TestRegistry registry;
    const ql::platform::Calls& os = ql::platform::Native();

private:
    ql::platform::RegistryKey key_ = nullptr;
};

TEST_F(RegistryReadTest, SizeQueryCountsUtf16BytesWithTheTerminator) {
    registry.SetString(kKey, L"Name", L"abc\u00e9");
    const auto key = Open();
    uint32_t size = 0;
    ASSERT_EQ(os.queryValue(key, L"Name", nullptr, &size), ql::platform::kRegistrySuccess);
    EXPECT_EQ(size, 10u);
}

TEST_F(RegistryReadTest, TooSmallBufferGivesMoreDataAndTheSize) {
    registry.SetString(kKey, L"Name", L"abc");
    const auto key = Open();
    wchar_t buffer[8] = {};
    uint32_t size = 7;
    EXPECT_EQ(os.queryValue(key, L"Name", buffer, &size), kErrorMoreData);
    EXPECT_EQ(size, 8u);
}

TEST_F(RegistryReadTest, ReadWritesOneUtf16UnitPerCharacter) {
    registry.SetString(kKey, L"Name", L"abc");
    registry.SetRaw(kKey, L"Number", qltest::kRegDword, {0x41, 0x00, 0x42, 0x00});
    const auto key = Open();
    wchar_t buffer[8];
    std::fill(std::begin(buffer), std::end(buffer), L'x');
    uint32_t size = 8;
    ASSERT_EQ(os.queryValue(key, L"Name", buffer, &size), ql::platform::kRegistrySuccess);
    EXPECT_EQ(size, 8u);
    EXPECT_EQ(std::wstring(buffer, 5), (std::wstring{L'a', L'b', L'c', L'\0', L'x'}));
    size = 16;
    ASSERT_EQ(os.queryValue(key, L"Number", buffer, &size), ql::platform::kRegistrySuccess);
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(std::wstring(buffer, 3), L"ABc");
}

TEST_F(RegistryReadTest, MissingKeyOrValueIsNotFound) {
    ql::platform::RegistryKey key = nullptr;
    EXPECT_EQ(os.openKey(kKey, &key), kErrorFileNotFound);
    registry.CreateKey(kKey);
    uint32_t size = 0;
    EXPECT_EQ(os.queryValue(Open(), L"Name", nullptr, &size), kErrorFileNotFound);
}

// Each key open sees the registry as it is then, however soon after the
// last one the value changed.
TEST_F(RegistryReadTest, EachKeyOpenSeesTheValueAsItIsThen) {
    auto readName = [this] {
        ql::platform::RegistryKey key = nullptr;
        EXPECT_EQ(os.openKey(kKey, &key), ql::platform::kRegistrySuccess);
        wchar_t buffer[8] = {};
        uint32_t size = sizeof buffer;
        EXPECT_EQ(os.queryValue(key, L"Name", buffer, &size), ql::platform::kRegistrySuccess);
        os.closeKey(key);
        return std::wstring(buffer);
    };
    for (const wchar_t* value : {L"abc", L"abd", L"abd", L"xbd"}) {
        registry.SetString(kKey, L"Name", value);
        EXPECT_EQ(readName(), value);
    }
}

} // namespace
