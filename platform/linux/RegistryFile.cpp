/*
 * Turns the bytes of a .reg text into a map from upper-cased key paths to ordered value lists, and
 * answers lookups on it. Parse decodes the bytes to UTF-16, then a RegistryFileParser walks the
 * lines once, top to bottom, so later lines act on what earlier ones built. A section line sets
 * the current key, and the value lines below it change that key's list. Parsing and lookup share
 * the same case folding; a path must be folded before it meets the map. A line that fails to parse
 * changes no value and does not stop the walk.
 */
#include "platform/linux/RegistryFile.h"

#include "platform/TextCodec.h"

#include <cstddef>
#include <iterator>
#include <optional>

namespace ql::platform {
namespace {

constexpr std::u16string_view kHeader = u"Windows Registry Editor Version 5.00";
constexpr std::u16string_view kRootName = u"HKEY_LOCAL_MACHINE";

// ------------------------------------------------------------- decoding

std::u16string DecodeUtf16Le(std::string_view bytes) {
    std::u16string text;
    text.reserve(bytes.size() / 2);
    // An odd last byte is not a whole unit and is dropped.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        // Through uint8_t, since a plain char of 0x80 or more may be negative and its sign bits
        // would spill into the other half of the unit.
        const auto low = static_cast<uint8_t>(bytes[i]);
        const auto high = static_cast<uint8_t>(bytes[i + 1]);
        text.push_back(static_cast<char16_t>(low | (high << 8)));
    }
    return text;
}

std::u16string DecodeFile(std::string_view bytes) {
    if (bytes.size() >= 2 && static_cast<uint8_t>(bytes[0]) == 0xFF &&
        static_cast<uint8_t>(bytes[1]) == 0xFE) {
        return DecodeUtf16Le(bytes.substr(2));
    }
    // A mark left in place would decode to U+FEFF before the header, and the header comparison in
    // Run would fail.
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        bytes.remove_prefix(3);
    }
    return Utf16FromUtf8(bytes);
}

// ------------------------------------------------------------ text help

char16_t FoldCase(char16_t c) {
    return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
}

std::u16string Folded(std::u16string_view text) {
    std::u16string folded(text);
    for (char16_t& c : folded) c = FoldCase(c);
    return folded;
}

bool EqualsFolded(std::u16string_view a, std::u16string_view b) {
    // Folding maps one unit to one unit, so texts of different length can never be equal.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (FoldCase(a[i]) != FoldCase(b[i])) return false;
    }
    return true;
}

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

std::u16string_view TrimLeft(std::u16string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    return text;
}

std::u16string_view TrimRight(std::u16string_view text) {
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

std::u16string_view Trim(std::u16string_view text) { return TrimLeft(TrimRight(text)); }

bool StartsWithFolded(std::u16string_view text, std::u16string_view prefix) {
    return text.size() >= prefix.size() && EqualsFolded(text.substr(0, prefix.size()), prefix);
}

std::optional<uint32_t> HexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9') return static_cast<uint32_t>(c - u'0');
    if (c >= u'a' && c <= u'f') return static_cast<uint32_t>(c - u'a' + 10);
    if (c >= u'A' && c <= u'F') return static_cast<uint32_t>(c - u'A' + 10);
    return std::nullopt;
}

// 1 to maxDigits hex digits, nothing else.
std::optional<uint32_t> HexNumber(std::u16string_view digits, size_t maxDigits) {
    // The digit limit also keeps the shifts below from losing bits: 8 digits fill the 32 bits
    // exactly.
    if (digits.empty() || digits.size() > maxDigits) return std::nullopt;
    uint32_t value = 0;
    for (char16_t c : digits) {
        const auto digit = HexDigit(c);
        if (!digit) return std::nullopt;
        // "1F" gives 1, then (1 << 4) | 15 = 31.
        value = (value << 4) | *digit;
    }
    return value;
}

// A quoted text at the start of `text` with \\ and \" escapes. On success
// `text` is left at the character after the closing quote.
std::optional<std::u16string> TakeQuoted(std::u16string_view& text) {
    if (text.empty() || text.front() != u'"') return std::nullopt;
    std::u16string out;
    for (size_t i = 1; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'"') {
            // i counts the opening quote too: for "a"=- the closing quote is at 2, so 3 characters
            // go and =- is left. The failing paths leave `text` untouched.
            text.remove_prefix(i + 1);
            return out;
        }
        if (c == u'\\') {
            if (i + 1 >= text.size()) return std::nullopt;
            // Stepping over the escaped character here keeps an escaped quote from being taken as
            // the closing one.
            const char16_t escaped = text[++i];
            if (escaped != u'\\' && escaped != u'"') return std::nullopt;
            out.push_back(escaped);
            continue;
        }
        out.push_back(c);
    }
    return std::nullopt; // no closing quote
}

// ------------------------------------------------------------- values

struct ValueLine {
    std::u16string name;
    bool remove = false; // "Name"=-
    uint32_t type = 0;
    std::vector<uint8_t> data;
};

// "A" becomes 41 00 00 00, and an empty text still gives the two zero bytes of the terminator.
std::vector<uint8_t> Utf16LeWithTerminator(std::u16string_view text) {
    std::vector<uint8_t> data;
    data.reserve((text.size() + 1) * 2);
    for (char16_t c : text) {
        data.push_back(static_cast<uint8_t>(c & 0xFF));
        data.push_back(static_cast<uint8_t>(c >> 8));
    }
    data.push_back(0);
    data.push_back(0);
    return data;
}

// "aa,bb,..." with an optional trailing comma; an empty list is no bytes.
std::optional<std::vector<uint8_t>> HexBytes(std::u16string_view list) {
    std::vector<uint8_t> data;
    list = Trim(list);
    while (!list.empty()) {
        const size_t comma = list.find(u',');
        // With no comma left, substr takes the whole rest. An empty item is refused by HexNumber,
        // so "aa,,bb" fails, while "aa," ends the loop with an empty list after its one byte.
        const std::u16string_view item = Trim(list.substr(0, comma));
        const auto byte = HexNumber(item, 2);
        if (!byte) return std::nullopt;
        data.push_back(static_cast<uint8_t>(*byte));
        if (comma == std::u16string_view::npos) break;
        list = TrimLeft(list.substr(comma + 1));
    }
    return data;
}

// The part after '=' of a value line.
bool ParseValueData(std::u16string_view data, ValueLine& value) {
    data = TrimLeft(data);
    if (!data.empty() && data.front() == u'"') {
        const auto text = TakeQuoted(data);
        // TakeQuoted has moved `data` past the closing quote; only blanks may follow, so a ';'
        // remark after the text makes the line fail.
        if (!text || !Trim(data).empty()) return false;
        value.type = RegistryFile::kTypeString;
        value.data = Utf16LeWithTerminator(*text);
        return true;
    }
    data = TrimRight(data);
    if (data == u"-") {
        value.remove = true;
        return true;
    }
    if (StartsWithFolded(data, u"dword:")) {
        const auto number = HexNumber(data.substr(6), 8);
        if (!number) return false;
        value.type = RegistryFile::kTypeDword;
        // Lowest byte first, as Windows keeps a DWORD in memory: dword:00000102 is stored as 02 01
        // 00 00.
        value.data = {static_cast<uint8_t>(*number), static_cast<uint8_t>(*number >> 8),
                      static_cast<uint8_t>(*number >> 16), static_cast<uint8_t>(*number >> 24)};
        return true;
    }
    if (StartsWithFolded(data, u"hex:")) {
        value.type = RegistryFile::kTypeBinary;
        data.remove_prefix(4);
    } else if (StartsWithFolded(data, u"hex(")) {
        const size_t close = data.find(u"):");
        if (close == std::u16string_view::npos) return false;
        // In "hex(2):41,00" the type starts at 4 and `close` is 5, so one digit is read, and
        // dropping close + 2 = 7 characters leaves "41,00".
        const auto type = HexNumber(data.substr(4, close - 4), 8);
        if (!type) return false;
        value.type = *type;
        data.remove_prefix(close + 2);
    } else {
        return false;
    }
    auto bytes = HexBytes(data);
    if (!bytes) return false;
    // The bytes are kept as listed whatever the type: hex(1) gets no terminator added, and hex(4)
    // is not held to four bytes.
    value.data = std::move(*bytes);
    return true;
}

// "Name"=data or @=data.
std::optional<ValueLine> ParseValueLine(std::u16string_view line) {
    ValueLine value;
    // Needs a line that is not empty; Run calls for a value only when the line starts with a quote
    // or '@'. For '@' the name stays empty, so @ and "" name the same value.
    if (line.front() == u'@') {
        line.remove_prefix(1);
    } else {
        auto name = TakeQuoted(line);
        if (!name) return std::nullopt;
        value.name = std::move(*name);
    }
    line = TrimLeft(line);
    if (line.empty() || line.front() != u'=') return std::nullopt;
    line.remove_prefix(1);
    if (!ParseValueData(line, value)) return std::nullopt;
    return value;
}

// Whether the data of a value line is a hex list, which may go on over
// several lines.
bool IsHexValueLine(std::u16string_view line) {
    if (!line.empty() && line.front() == u'@') {
        // `line` is a copy of the caller's view, so moving it forward here leaves the caller's
        // line whole for ParseValueLine.
        line.remove_prefix(1);
    } else if (!TakeQuoted(line)) {
        return false;
    }
    line = TrimLeft(line);
    return !line.empty() && line.front() == u'=' &&
           StartsWithFolded(TrimLeft(line.substr(1)), u"hex");
}

std::vector<std::u16string_view> SplitLines(std::u16string_view text) {
    std::vector<std::u16string_view> lines;
    // Blank lines are kept as empty entries, so that index + 1 is the line number. A line end at
    // the very end of the text adds no further entry. The entries are views into `text`.
    while (!text.empty()) {
        const size_t end = text.find(u'\n');
        std::u16string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == u'\r') line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::u16string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

} // namespace

// ------------------------------------------------------------- parsing

class RegistryFileParser {
public:
    RegistryFileParser(RegistryFile& file, std::vector<SkippedLine>* skipped)
            : file_(file), skipped_(skipped) {}

    void Run(std::u16string_view text) {
        const auto lines = SplitLines(text);
        // 1. The header; without it the registry is empty.
        if (lines.empty() || Trim(lines[0]) != kHeader) return;
        // 2. Sections and their values, line by line; a line that does not
        //    parse is skipped.
        for (size_t i = 1; i < lines.size(); ++i) {
            const std::u16string_view line = TrimLeft(lines[i]);
            const size_t first = i;
            bool parsed = true;
            if (line.empty() || line.front() == u';') continue;
            if (line.front() == u'[') {
                parsed = Section(TrimRight(line));
            } else if (line.front() == u'"' || line.front() == u'@') {
                parsed = Value(JoinContinuedLines(lines, i));
            } else {
                parsed = false;
            }
            if (!parsed && skipped_ != nullptr)
                skipped_->push_back({first + 1, std::u16string(lines[first])});
        }
    }

private:
    // A hex list ending in a backslash goes on over the next lines.
    static std::u16string JoinContinuedLines(const std::vector<std::u16string_view>& lines,
                                             size_t& i) {
        std::u16string joined(Trim(lines[i]));
        // Only hex lists are joined; another value line that happens to end in a backslash must
        // not swallow the line below it.
        if (!IsHexValueLine(joined)) return joined;
        while (!joined.empty() && joined.back() == u'\\' && i + 1 < lines.size()) {
            joined.pop_back();
            // Both parts are trimmed, so "hex:01,\" followed by an indented "02" becomes
            // "hex:01,02". A backslash on the last line of the file stays in the text and makes
            // the list fail.
            joined += Trim(lines[++i]);
        }
        return joined;
    }

    // False for a line that is no section.
    bool Section(std::u16string_view line) {
        // Cleared before anything is checked, so that values below a bad, removed or foreign
        // section do not land in the key before it.
        current_ = nullptr;
        if (line.size() < 2 || line.back() != u']') return false;
        sectionSeen_ = true;
        std::u16string_view name = line.substr(1, line.size() - 2);
        const bool remove = !name.empty() && name.front() == u'-';
        if (remove) name.remove_prefix(1);
        const size_t separator = name.find(u'\\');
        // Still a well-formed section: the result is true, and current_ stays null so that its
        // values are dropped without a report.
        if (!EqualsFolded(name.substr(0, separator), kRootName)) return true;
        const std::u16string path = separator == std::u16string_view::npos
                                        ? std::u16string()
                                        : Folded(name.substr(separator + 1));
        if (remove) {
            RemoveKey(path);
        } else {
            // Creates the key even when no values follow; a key named again goes on with its
            // earlier values. The pointer stays good because map nodes do not move, and RemoveKey
            // runs only while current_ is null.
            current_ = &file_.keys_[RegistryFile::Text(path.begin(), path.end())];
        }
        return true;
    }

    void RemoveKey(const std::u16string& path) {
        // The separator keeps siblings apart: removing "A" takes "A" and "A\B" but leaves "AB". An
        // empty path stands for the root and clears the whole map.
        const std::u16string prefix = path + u'\\';
        for (auto it = file_.keys_.begin(); it != file_.keys_.end();) {
            const bool below = path.empty() || it->first.compare(0, prefix.size(), prefix) == 0;
            it = (std::u16string_view(it->first) == path || below) ? file_.keys_.erase(it)
                                                                   : std::next(it);
        }
    }

    // False for a line that is no value, or a value before the first section.
    bool Value(std::u16string_view line) {
        // Below a section that keeps no values the line counts as parsed; before the first section
        // it counts as skipped.
        if (current_ == nullptr) return sectionSeen_;
        auto value = ParseValueLine(line);
        if (!value) return false;
        auto existing = current_->begin();
        while (existing != current_->end() && !EqualsFolded(existing->name, value->name))
            ++existing;
        if (value->remove) {
            // Removing a value that is not there also counts as parsed.
            if (existing != current_->end()) current_->erase(existing);
            return true;
        }
        // Copied element by element, since the stored types use another allocator than the parsed
        // ones. A replacement keeps the old place in the list but takes the new spelling of the
        // name.
        RegistryFile::StoredValue stored{RegistryFile::Text(value->name.begin(), value->name.end()),
                                         value->type,
                                         {value->data.begin(), value->data.end()}};
        if (existing != current_->end()) {
            *existing = std::move(stored);
        } else {
            current_->push_back(std::move(stored));
        }
        return true;
    }

    RegistryFile& file_;
    std::vector<SkippedLine>* skipped_;
    // The value list of the section being read, inside file_.keys_; null while values have nowhere
    // to go.
    RegistryFile::Values* current_ = nullptr;
    bool sectionSeen_ = false;
};

RegistryFile RegistryFile::Parse(std::string_view bytes, std::vector<SkippedLine>* skipped) {
    RegistryFile file;
    // The decoded text is a temporary that lives until Run returns, which the line views inside
    // Run depend on.
    RegistryFileParser(file, skipped).Run(DecodeFile(bytes));
    return file;
}

std::u16string RegistryFile::Decode(std::string_view bytes) { return DecodeFile(bytes); }

bool RegistryFile::HasKey(std::u16string_view path) const {
    const std::u16string folded = Folded(path);
    // The empty path is the root, which exists even in an empty registry.
    if (folded.empty() || keys_.count(folded) != 0) return true;
    // A parent of a named key exists too.
    const std::u16string prefix = folded + u'\\';
    // Searching from the prefix, not from the key after `folded`, matters: "SOFTWARE 2" sorts
    // between "SOFTWARE" and "SOFTWARE\X", as a space comes before a backslash.
    const auto next = keys_.lower_bound(prefix);
    return next != keys_.end() && next->first.compare(0, prefix.size(), prefix) == 0;
}

std::vector<RegistryValue> RegistryFile::ValuesOf(std::u16string_view path) const {
    std::vector<RegistryValue> values;
    const auto key = keys_.find(Folded(path));
    if (key == keys_.end()) return values;
    values.reserve(key->second.size());
    for (const StoredValue& stored : key->second) {
        // Full copies, so the result does not depend on how long this object lives.
        values.push_back(
            {std::u16string(stored.name), stored.type, {stored.data.begin(), stored.data.end()}});
    }
    return values;
}

const RegistryValue* FindValue(const std::vector<RegistryValue>& values, std::u16string_view name) {
    for (const RegistryValue& value : values) {
        // The pointer leads into the caller's vector and lasts only as long as that vector is left
        // unchanged.
        if (EqualsFolded(value.name, name)) return &value;
    }
    return nullptr;
}

} // namespace ql::platform
