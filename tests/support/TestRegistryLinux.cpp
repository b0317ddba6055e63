// Linux: the registry that a test writes is a .reg file of this process,
// named by QUORVALINK_REGISTRY and rewritten whole at every change.
#include "support/TestSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwctype>
#include <filesystem>
#include <fstream>

#include "RegistryFileWriter.h"
#include "platform/Host.h"
#include "platform/Registry.h"
#include "support/TextEncoding.h"
#include "platform/TextCodec.h"

namespace qltest {
namespace {

// Compares without regard to case, as far as towlower folds it in the current C locale. The sizes
// are compared first because this form of std::equal takes no end for b and would read past a
// shorter one.
bool SameName(const std::wstring& a, const std::wstring& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) {
               return std::towlower(static_cast<wint_t>(x)) ==
                      std::towlower(static_cast<wint_t>(y));
           });
}

// The key itself or one below it.
bool IsWithin(const std::wstring& key, const std::wstring& tree) {
    // The separator test keeps a sibling out: A\BC is not within A\B. The size test before it
    // keeps the index inside the key.
    return SameName(key, tree) || (key.size() > tree.size() && key[tree.size()] == L'\\' &&
                                   SameName(key.substr(0, tree.size()), tree));
}

// The bytes 01 AB give "01,ab"; no bytes give an empty string.
std::string HexBytes(const std::vector<uint8_t>& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i != 0) {
            out.push_back(',');
        }
        out.push_back(digits[bytes[i] >> 4]);
        out.push_back(digits[bytes[i] & 0xF]);
    }
    return out;
}

// The text of REG_SZ bytes that the quoted form can carry: one terminator
// at the very end, no other zero, no line break. Otherwise false.
bool QuotableText(const std::vector<uint8_t>& bytes, std::wstring* text) {
    // An odd count would end in half a unit, and fewer than two bytes cannot hold the terminator.
    // Past this test units has at least one element, which back() below relies on.
    if (bytes.size() < 2 || bytes.size() % 2 != 0) {
        return false;
    }
    std::u16string units;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        units.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
    }
    if (units.back() != 0) {
        return false;
    }
    units.pop_back();
    // Gathered apart from the result, so the caller's text changes only when the whole value
    // qualifies.
    std::wstring wide;
    for (size_t i = 0; i < units.size(); ++i) {
        uint32_t unit = units[i];
        if (unit == 0 || unit == u'\r' || unit == u'\n') {
            return false;
        }
        // A lone surrogate has no valid UTF-8 form, so it is refused here and the caller writes
        // the value's exact bytes as hex.
        if (unit >= 0xD800 && unit <= 0xDFFF) {
            // Pairs stay whole only where both halves are present.
            if (unit > 0xDBFF || i + 1 >= units.size() || units[i + 1] < 0xDC00 ||
                units[i + 1] > 0xDFFF) {
                return false;
            }
            if (sizeof(wchar_t) == 4) {
                // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                unit = 0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            } else {
                wide.push_back(static_cast<wchar_t>(unit));
                unit = units[i + 1];
            }
            // The second half of the pair is already used up.
            ++i;
        }
        wide.push_back(static_cast<wchar_t>(unit));
    }
    *text = wide;
    return true;
}

// One value of the .reg format: "Name"="text", "Name"=dword:...,
// "Name"=hex:... or "Name"=hex(N):...
void WriteValue(qltools::RegistryFileWriter* registry, const std::wstring& name, uint32_t type,
                const std::vector<uint8_t>& bytes) {
    std::wstring text;
    // A form is taken only when it can carry the bytes exactly. A REG_SZ that is not quotable ends
    // in the last branch as hex(1):, and a REG_DWORD that is not four bytes long as hex(4):, so a
    // test can store malformed values.
    if (type == kRegSz && QuotableText(bytes, &text)) {
        registry->Text(ql::platform::Utf8FromWide(name), ql::platform::Utf8FromWide(text));
    } else if (type == kRegDword && bytes.size() == 4) {
        char digits[9];
        // The lowest byte comes first: 01 02 00 00 is 0x201 and is written as dword:00000201. The
        // top byte is widened to unsigned before the shift, since as an int it could run into the
        // sign bit.
        const uint32_t value =
            bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
        std::snprintf(digits, sizeof digits, "%08x", value);
        registry->Data(ql::platform::Utf8FromWide(name), std::string("dword:") + digits);
    } else if (type == kRegBinary) {
        registry->Data(ql::platform::Utf8FromWide(name), "hex:" + HexBytes(bytes));
    } else {
        char typeDigits[9];
        std::snprintf(typeDigits, sizeof typeDigits, "%x", type);
        registry->Data(ql::platform::Utf8FromWide(name),
                       std::string("hex(") + typeDigits + "):" + HexBytes(bytes));
    }
}

// The process id in the name keeps test binaries that run at the same time from writing to one
// file.
std::string RegistryFilePath() {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("qlcpu-test-registry-" + std::to_string(ql::platform::ProcessId()) + ".reg");
    return path.string();
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << bytes;
    // Closing flushes the buffer, so a write that fails only then still shows in the stream's
    // state below.
    file.close();
    if (!file) {
        ADD_FAILURE() << "cannot write the registry file " << path;
    }
}

} // namespace

// The path has to be set before Clear, which writes the file there. Two objects alive in one
// process would share this file.
TestRegistry::TestRegistry() {
    path_ = RegistryFilePath();
    ql::platform::SetEnvironmentValue(ql::platform::kRegistryFileVariable, path_);
    Clear();
}

TestRegistry::~TestRegistry() {
    Clear();
    // An unreadable file is an empty registry as well.
    std::remove(path_.c_str());
}

void TestRegistry::SetRaw(const std::wstring& key, const std::wstring& name, uint32_t type,
                          const std::vector<uint8_t>& bytes) {
    // Write puts out values only under a key in keys_, so a value whose key is not listed would
    // never reach the file.
    CreateKey(key);
    const auto same = std::find_if(values_.begin(), values_.end(), [&](const Value& v) {
        return SameName(v.key, key) && SameName(v.name, name);
    });
    if (same != values_.end()) {
        // The entry keeps the spelling of its name from the first call; only type and data change.
        same->type = type;
        same->bytes = bytes;
    } else {
        values_.push_back(Value{key, name, type, bytes});
    }
    Write();
}

void TestRegistry::CreateKey(const std::wstring& key) {
    // Names that differ only in case are one key. A second entry would make Write put out the
    // section and its values twice.
    const bool known = std::any_of(keys_.begin(), keys_.end(),
                                   [&](const std::wstring& k) { return SameName(k, key); });
    if (!known) {
        keys_.push_back(key);
    }
    Write();
}

void TestRegistry::RemoveKey(const std::wstring& key) {
    // Values are removed along with their keys. Left in values_, they would come back as soon as a
    // key of the same name was created again.
    keys_.erase(std::remove_if(keys_.begin(), keys_.end(),
                               [&](const std::wstring& k) { return IsWithin(k, key); }),
                keys_.end());
    values_.erase(std::remove_if(values_.begin(), values_.end(),
                                 [&](const Value& v) { return IsWithin(v.key, key); }),
                  values_.end());
    Write();
}

void TestRegistry::Clear() {
    keys_.clear();
    values_.clear();
    Write();
}

// Rebuilds the file from the two lists, keys in the order they were created. Values are gathered
// under their key by name, because values_ holds them in the order they were set, across all keys.
void TestRegistry::Write() {
    qltools::RegistryFileWriter registry;
    for (const std::wstring& key : keys_) {
        registry.Key(ql::platform::Utf8FromWide(key));
        for (const Value& value : values_) {
            if (SameName(value.key, key)) {
                WriteValue(&registry, value.name, value.type, value.bytes);
            }
        }
    }
    WriteFile(path_, registry.Contents());
}

// The lists do not learn of these bytes: the next change through SetRaw, CreateKey, RemoveKey or
// Clear overwrites them with a file made from keys_ and values_.
void TestRegistry::SetFileContents(const std::string& bytes) { WriteFile(path_, bytes); }

} // namespace qltest
