// The Linux registry file parser: the input is the file. Its keys are looked
// up by the paths the module opens and by the paths of the file's own
// sections, and the answers are held against what the format promises: a
// key with values exists and so do its parents, a value name appears once
// per key, names compare without regard to ASCII case, and a file of ASCII
// bytes means the same in UTF-16LE with a byte-order mark. (A value's type
// and size say nothing: hex(N) gives any bytes any type.)
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Answer.h"
#include "FuzzCheck.h"
#include "platform/linux/RegistryFile.h"

namespace {

using ql::platform::RegistryFile;
using ql::platform::RegistryValue;

// The keys the module opens (their parents are checked with them).
const char16_t* const kModulePaths[] = {
    u"SOFTWARE\\QUENDRAVIL\\Quorvalink\\CurrentVersion",
    u"SOFTWARE\\QUENDRAVIL\\Quorvalink\\CodeGeneratorW",
    u"SOFTWARE\\QUENDRAVIL\\Quorvalink\\CodeGeneratorWKTR",
    u"SOFTWARE\\QUENDRAVIL\\Quorvalink\\CodeGeneratorWPQ",
};

constexpr std::string_view kSectionStart = "[HKEY_LOCAL_MACHINE\\";
// Sections looked up per input, at most.
constexpr size_t kMostSections = 6;

// The paths of the file's sections, bytes taken as Latin-1 characters.
std::vector<std::u16string> SectionPaths(std::string_view bytes) {
    std::vector<std::u16string> paths;
    for (size_t at = bytes.find(kSectionStart);
         at != std::string_view::npos && paths.size() < kMostSections;
         at = bytes.find(kSectionStart, at + 1)) {
        const size_t start = at + kSectionStart.size();
        const size_t end = bytes.find_first_of("]\r\n", start);
        std::u16string path;
        for (size_t i = start; i < (end == std::string_view::npos ? bytes.size() : end); ++i) {
            path.push_back(static_cast<unsigned char>(bytes[i]));
        }
        paths.push_back(path);
    }
    return paths;
}

std::u16string SwapAsciiCase(std::u16string text) {
    for (char16_t& c : text) {
        if (c >= u'a' && c <= u'z') {
            c = static_cast<char16_t>(c - u'a' + u'A');
        } else if (c >= u'A' && c <= u'Z') {
            c = static_cast<char16_t>(c - u'A' + u'a');
        }
    }
    return text;
}

bool SameValues(const std::vector<RegistryValue>& a, const std::vector<RegistryValue>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].name != b[i].name || a[i].type != b[i].type || a[i].data != b[i].data)
            return false;
    }
    return true;
}

void RecordValues(const std::vector<RegistryValue>& values) {
    qlfuzz::Record(static_cast<uint32_t>(values.size()));
    for (const RegistryValue& value : values) {
        qlfuzz::Record(value.name.data(), value.name.size() * sizeof(char16_t));
        qlfuzz::Record(value.type);
        qlfuzz::Record(value.data.data(), value.data.size());
    }
}

// A path of nonempty names, so that each cut at a backslash is a parent.
bool WellFormed(const std::u16string& path) {
    return !path.empty() && path.front() != u'\\' && path.back() != u'\\' &&
           path.find(u"\\\\") == std::u16string::npos;
}

void CheckKey(const RegistryFile& registry, const std::u16string& path) {
    const std::vector<RegistryValue> values = registry.ValuesOf(path);
    const bool exists = registry.HasKey(path);
    qlfuzz::Record(exists ? 1u : 0u);
    RecordValues(values);

    // 1. A key with values exists, and so does its parent.
    if (!values.empty()) FUZZ_CHECK(exists);
    if (exists && WellFormed(path)) {
        const size_t cut = path.rfind(u'\\');
        if (cut != std::u16string::npos) FUZZ_CHECK(registry.HasKey(path.substr(0, cut)));
    }
    // 2. Each value is found by its name, and is the only one of that name.
    for (const RegistryValue& value : values) {
        FUZZ_CHECK(ql::platform::FindValue(values, value.name) == &value);
    }
    // 3. The key's name compares without regard to ASCII case.
    const std::u16string swapped = SwapAsciiCase(path);
    FUZZ_CHECK(registry.HasKey(swapped) == exists);
    FUZZ_CHECK(SameValues(registry.ValuesOf(swapped), values));
}

bool AllAscii(std::string_view bytes) {
    for (char c : bytes) {
        if (static_cast<unsigned char>(c) > 0x7F) return false;
    }
    return true;
}

// The same file in UTF-16LE with a byte-order mark.
std::string Utf16Form(std::string_view ascii) {
    std::string bytes = "\xFF\xFE";
    for (char c : ascii) {
        bytes.push_back(c);
        bytes.push_back('\0');
    }
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const RegistryFile registry = RegistryFile::Parse(bytes);

    std::vector<std::u16string> paths(std::begin(kModulePaths), std::end(kModulePaths));
    for (std::u16string& path : SectionPaths(bytes)) paths.push_back(std::move(path));
    for (const std::u16string& path : paths) CheckKey(registry, path);

    // Naming the skipped lines changes nothing of the parse; they come in
    // file order, each a line of the file after the header.
    std::vector<ql::platform::SkippedLine> skipped;
    const RegistryFile named = RegistryFile::Parse(bytes, &skipped);
    for (const std::u16string& path : paths) {
        FUZZ_CHECK(named.HasKey(path) == registry.HasKey(path));
        FUZZ_CHECK(SameValues(named.ValuesOf(path), registry.ValuesOf(path)));
    }
    const std::u16string text = RegistryFile::Decode(bytes);
    const size_t lineCount = static_cast<size_t>(std::count(text.begin(), text.end(), u'\n')) + 1;
    size_t previous = 1;
    for (const ql::platform::SkippedLine& line : skipped) {
        FUZZ_CHECK(line.number > previous && line.number <= lineCount);
        previous = line.number;
    }

    if (AllAscii(bytes)) {
        const RegistryFile wide = RegistryFile::Parse(Utf16Form(bytes));
        for (const std::u16string& path : paths) {
            FUZZ_CHECK(wide.HasKey(path) == registry.HasKey(path));
            FUZZ_CHECK(SameValues(wide.ValuesOf(path), registry.ValuesOf(path)));
        }
    }
    return 0;
}
