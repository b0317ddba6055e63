#include "platform/RegistryFileCheck.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "platform/TextCodec.h"
#include "platform/linux/RegistryFile.h"
#include "platform/linux/WholeFileRead.h"

namespace ql::platform {

namespace {

// Characters shown of a first line that is not the header.
constexpr std::size_t kShownChars = 60;
constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";

bool StartsWith(std::string_view bytes, std::string_view prefix) {
    return bytes.substr(0, prefix.size()) == prefix;
}

// A UTF-16 form that the module does not read: big-endian, or without the
// byte-order mark (the first character then has a zero byte beside it).
// Empty for any other.
std::string UnreadUtf16Form(std::string_view bytes) {
    if (StartsWith(bytes, "\xFE\xFF")) return "UTF-16 big-endian";
    if (bytes.size() < 2) return "";
    if (bytes[0] != '\0' && bytes[1] == '\0') return "UTF-16LE without a byte-order mark";
    if (bytes[0] == '\0' && bytes[1] != '\0') return "UTF-16 big-endian without a byte-order mark";
    return "";
}

std::size_t Count(std::string_view text, std::string_view what) {
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string_view::npos;
         at = text.find(what, at + what.size())) {
        ++count;
    }
    return count;
}

// The number of the first line holding a byte that starts no UTF-8
// character; 0 when every line is UTF-8.
std::size_t FirstLineNotUtf8(std::string_view bytes) {
    for (std::size_t number = 1;; ++number) {
        const std::size_t end = bytes.find('\n');
        const std::string_view line = bytes.substr(0, end);
        const std::string decoded = Utf8FromWide(WideFromUtf8(line));
        if (Count(decoded, kReplacementUtf8) != Count(line, kReplacementUtf8)) return number;
        if (end == std::string_view::npos) return 0;
        bytes.remove_prefix(end + 1);
    }
}

// UTF-8 of UTF-16 units, surrogate pairs joined.
std::string Utf8OfUnits(std::u16string_view units) {
    const std::wstring wide(units.begin(), units.end());
    return Utf8PathFromUnits(wide).value_or(Utf8FromWide(wide));
}

std::u16string_view Trimmed(std::u16string_view text) {
    const auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

std::string Shown(std::u16string_view line) {
    if (line.size() <= kShownChars) return Utf8OfUnits(line);
    return Utf8OfUnits(line.substr(0, kShownChars)) + "...";
}

} // namespace

RegistryFileReport CheckRegistryFile(const std::string& path) {
    RegistryFileReport report;
    // 1. The bytes, read as the module reads them.
    int error = 0;
    const std::optional<std::string> whole = ReadWholeFile(path.c_str(), &error);
    if (!whole) {
        report.state =
            error == ENOENT ? RegistryFileState::kNotFound : RegistryFileState::kUnreadable;
        report.detail = std::strerror(error);
        return report;
    }
    const std::string& bytes = *whole;
    if (bytes.empty()) {
        report.state = RegistryFileState::kEmpty;
        return report;
    }
    // 2. Their encoding: UTF-16LE with its mark, or UTF-8.
    if (!StartsWith(bytes, "\xFF\xFE")) {
        report.detail = UnreadUtf16Form(bytes);
        if (const std::size_t line = FirstLineNotUtf8(bytes); report.detail.empty() && line != 0)
            report.detail = "not UTF-8: line " + std::to_string(line) + " holds bytes of none";
        if (!report.detail.empty()) {
            report.state = RegistryFileState::kWrongEncoding;
            return report;
        }
    }
    // 3. The header.
    const std::u16string text = RegistryFile::Decode(bytes);
    const std::u16string_view first =
        Trimmed(std::u16string_view(text).substr(0, text.find(u'\n')));
    if (Utf8OfUnits(first) != kRegistryFileHeader) {
        report.state = RegistryFileState::kNotRegistryFile;
        report.detail = Shown(first);
        return report;
    }
    // 4. The lines the parse skips.
    std::vector<SkippedLine> skipped;
    RegistryFile::Parse(bytes, &skipped);
    for (const SkippedLine& line : skipped)
        report.skippedLines.push_back({line.number, Utf8OfUnits(Trimmed(line.text))});
    return report;
}

} // namespace ql::platform
