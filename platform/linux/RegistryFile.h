// The Linux stand-in for the Windows registry: the keys and values of one
// registry file in the .reg text format, as `reg export` writes it.
//
// Accepted input:
// - UTF-16LE with a byte-order mark, or UTF-8 (with or without a byte-order
//   mark); CRLF or LF line ends. A UTF-16 file of an odd byte count loses
//   its last byte; malformed UTF-8 becomes U+FFFD.
// - First line "Windows Registry Editor Version 5.00"; a file without it is
//   an empty registry.
// - Sections "[HKEY_LOCAL_MACHINE\path]" open a key (and, implicitly, its
//   parents); "[-HKEY_LOCAL_MACHINE\path]" removes a key with its subkeys.
//   Sections of other roots are ignored with their values.
// - Value lines: "Name"="text" (escapes \\ and \"), "Name"=dword:XXXXXXXX,
//   "Name"=hex:aa,bb,... (binary), "Name"=hex(N):aa,bb,... (raw bytes of
//   type N), "Name"=- (removes the value); @ in place of "Name" is the
//   default value. hex lists may continue on the next line after a trailing
//   backslash. A later value of the same name replaces an earlier one.
// - Blank lines and ';' comments are skipped, and so is every line that does
//   not parse (an unknown escape, a bad hex digit, trailing text, a value
//   before the first section ...); Parse names these when asked.
// Key and value names compare without regard to ASCII case, as on Windows.
//
// Each value keeps its raw bytes: a "text" value is UTF-16LE with a zero
// terminator, as Windows stores REG_SZ.
#ifndef QLCPU_PLATFORM_LINUX_REGISTRYFILE_H
#define QLCPU_PLATFORM_LINUX_REGISTRYFILE_H

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/linux/CHeapAllocator.h"

namespace ql::platform {

struct RegistryValue {
    std::u16string name;
    uint32_t type = 0;
    std::vector<uint8_t> data;
};

// A line that the parse skipped because it does not parse: its number (the
// first line is 1) and its text. A value under a removed key or under a
// root other than HKEY_LOCAL_MACHINE is left out on purpose, not skipped.
struct SkippedLine {
    size_t number = 0;
    std::u16string text;
};

class RegistryFile {
public:
    // Registry value types, as Windows numbers them.
    static constexpr uint32_t kTypeString = 1; // REG_SZ
    static constexpr uint32_t kTypeBinary = 3; // REG_BINARY
    static constexpr uint32_t kTypeDword = 4;  // REG_DWORD

    // The registry that the bytes of a registry file describe; with
    // `skipped`, the lines that did not parse, in file order.
    static RegistryFile Parse(std::string_view bytes, std::vector<SkippedLine>* skipped = nullptr);
    // The bytes' text as the parse reads it: the UTF-16LE or UTF-8 form
    // decoded, a byte-order mark dropped.
    static std::u16string Decode(std::string_view bytes);

    // Whether the key exists under HKEY_LOCAL_MACHINE: named by a section,
    // or the parent of one. The path is "SOFTWARE\...", without the root.
    bool HasKey(std::u16string_view path) const;
    // The values of a key, in file order (none for a key that is only the
    // parent of others, or that does not exist).
    std::vector<RegistryValue> ValuesOf(std::u16string_view path) const;

private:
    // The stored form lies on the C heap (platform/linux/CHeapAllocator.h).
    using Text = std::basic_string<char16_t, std::char_traits<char16_t>, CHeapAllocator<char16_t>>;
    struct StoredValue {
        Text name;
        uint32_t type = 0;
        std::vector<uint8_t, CHeapAllocator<uint8_t>> data;
    };
    using Values = std::vector<StoredValue, CHeapAllocator<StoredValue>>;
    struct TextLess {
        using is_transparent = void;
        bool operator()(std::u16string_view a, std::u16string_view b) const { return a < b; }
    };
    // Keys by their case-folded path.
    std::map<Text, Values, TextLess, CHeapAllocator<std::pair<const Text, Values>>> keys_;

    friend class RegistryFileParser;
};

// The value of that name (empty = the default value) among these, or null.
const RegistryValue* FindValue(const std::vector<RegistryValue>& values, std::u16string_view name);

} // namespace ql::platform

#endif
