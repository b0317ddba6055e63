#include "Output.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

#include "ResultCodes.h"
#include "TextCodec.h"
#include "TextWidth.h"

namespace qlhost {

Field NumberField(const std::string& name, int64_t value) {
    return Field{name, value, std::to_string(value)};
}

Field HexField(const std::string& name, uint32_t value, int digits) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    // At most 8 digits of a 32-bit value, or as many as asked for: written
    // from the last one back.
    char hex[2 + 32];
    char* const end = hex + sizeof hex;
    char* first = end;
    for (uint32_t rest = value; (rest != 0 || end - first < digits) && first != hex + 2;
         rest >>= 4) {
        *--first = kDigits[rest & 0xF];
    }
    *--first = 'x';
    *--first = '0';
    return Field{name, value, std::string(first, end)};
}

Field TextField(const std::string& name, const std::string& text) {
    return Field{name, text, Visible(text)};
}

namespace {

// Reports a write that failed, when the stream's buffer was written out.
void ThrowIfFailed(std::ostream& out, int error) {
    if (!out) {
        throw WriteError(std::string("cannot write to standard output: ") +
                         (error != 0 ? std::strerror(error) : "write failed"));
    }
}

} // namespace

void FlushOrThrow(std::ostream& out) {
    errno = 0;
    out.flush();
    ThrowIfFailed(out, errno);
}

namespace {

// Writes a line into the stream's buffer, which writes itself out when
// full; reports a failed write.
void WriteOrThrow(std::ostream& out, const std::string& line) {
    errno = 0;
    out.write(line.data(), static_cast<std::streamsize>(line.size())).put('\n');
    ThrowIfFailed(out, errno);
}

std::string ResultColumn(const Row& row) {
    if (!row.result) return "-";
    if (*row.result == 0) return "OK";
    return qltools::ResultName(*row.result) + " " + qltools::ResultHex(*row.result);
}

std::string MessageOf(const Row& row) {
    if (!row.environmentFault.empty()) {
        return "the environment cannot serve the CPU code: " + row.environmentFault +
               " (run qlhost doctor)";
    }
    if (!row.message.empty()) return row.message;
    return row.result ? qltools::ResultMessage(*row.result) : row.hostError;
}

constexpr const char* kInputColumn = "input";
constexpr const char* kResultColumn = "result";
constexpr const char* kMessageColumn = "message";
constexpr std::size_t kColumnGap = 2;

std::string CellOf(const Row& row, const std::string& column) {
    if (column == kInputColumn) return row.input ? Visible(*row.input) : "";
    if (column == kResultColumn) return ResultColumn(row);
    if (column == kMessageColumn) return row.HasMessage() ? MessageOf(row) : "";
    auto field = std::find_if(row.fields.begin(), row.fields.end(),
                              [&](const Field& f) { return f.name == column; });
    return field != row.fields.end() ? field->shown : "";
}

// One table line: cells padded to their column's width, two blanks apart,
// no trailing blanks.
std::string LineOf(const std::vector<std::string>& cells, const std::vector<std::size_t>& widths) {
    std::string text;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        text += cells[i];
        const std::size_t width = CharacterCount(cells[i]);
        if (i + 1 < cells.size())
            text += std::string(std::max(widths[i], width) - width + kColumnGap, ' ');
    }
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

class TableOutput : public Output {
public:
    TableOutput(std::ostream& out, std::vector<std::string> fieldColumns, TableLayout layout)
            : out_(out), fieldColumns_(std::move(fieldColumns)), layout_(layout) {}

    void Add(const Row& row) override {
        if (layout_ == TableLayout::kAligned) {
            rows_.push_back(row);
            return;
        }
        if (!headerWritten_) StartStream(row);
        WriteStreamed(row);
    }

    void Flush() override {
        if (layout_ == TableLayout::kStreamed) FlushOrThrow(out_);
    }

    void Finish() override {
        if (layout_ == TableLayout::kStreamed || rows_.empty()) {
            FlushOrThrow(out_);
            return;
        }
        const std::vector<std::string> columns = AlignedColumns();
        std::vector<std::vector<std::string>> lines{columns};
        for (const Row& row : rows_) lines.push_back(CellsOf(row, columns));
        std::vector<std::size_t> widths(columns.size(), 0);
        for (const auto& line : lines) {
            for (std::size_t i = 0; i < line.size(); ++i) {
                widths[i] = std::max(widths[i], CharacterCount(line[i]));
            }
        }
        for (const auto& line : lines) Write(line, widths);
        FlushOrThrow(out_);
    }

private:
    static std::vector<std::string> CellsOf(const Row& row,
                                            const std::vector<std::string>& columns) {
        std::vector<std::string> cells;
        cells.reserve(columns.size());
        for (const std::string& column : columns) cells.push_back(CellOf(row, column));
        return cells;
    }

    // input, result, the command's fields, message: each one that a row
    // fills, in this order whatever the order of the rows.
    std::vector<std::string> AlignedColumns() const {
        auto anyRow = [&](auto predicate) {
            return std::any_of(rows_.begin(), rows_.end(), predicate);
        };
        std::vector<std::string> columns;
        if (anyRow([](const Row& r) { return r.input.has_value(); }))
            columns.push_back(kInputColumn);
        columns.push_back(kResultColumn);
        for (const std::string& name : fieldColumns_) {
            const bool filled = anyRow([&](const Row& r) {
                return std::any_of(r.fields.begin(), r.fields.end(),
                                   [&](const Field& f) { return f.name == name; });
            });
            if (filled) columns.push_back(name);
        }
        if (anyRow([](const Row& r) { return r.HasMessage(); })) columns.push_back(kMessageColumn);
        return columns;
    }

    // Streamed rows cannot wait for the widest cell: every column is
    // present, as wide as its header or the widest cell so far.
    void StartStream(const Row& first) {
        if (first.input) streamColumns_.push_back(kInputColumn);
        streamColumns_.push_back(kResultColumn);
        streamColumns_.insert(streamColumns_.end(), fieldColumns_.begin(), fieldColumns_.end());
        streamColumns_.push_back(kMessageColumn);
        for (const std::string& column : streamColumns_) {
            streamWidths_.push_back(column.size());
            streamKinds_.push_back(column == kInputColumn     ? ColumnKind::kInput
                                   : column == kResultColumn  ? ColumnKind::kResult
                                   : column == kMessageColumn ? ColumnKind::kMessage
                                                              : ColumnKind::kField);
        }
        headerWritten_ = true;
        Write(streamColumns_, streamWidths_);
    }

    // A streamed row, straight into one reused line: each cell padded to
    // its column's width so far, grown to the cell's (as LineOf; the blanks
    // after a cell are written only once another cell follows). A row's
    // fields come in the order of the command's columns, so each column
    // looks at the next field first.
    void WriteStreamed(const Row& row) {
        line_.clear();
        std::size_t pending = 0; // blanks owed before the next cell
        std::size_t nextField = 0;
        for (std::size_t i = 0; i < streamColumns_.size(); ++i) {
            const std::string* cell = &scratch_;
            switch (streamKinds_[i]) {
            case ColumnKind::kInput:
                scratch_ = row.input ? Visible(*row.input) : std::string();
                break;
            case ColumnKind::kResult: scratch_ = ResultColumn(row); break;
            case ColumnKind::kMessage:
                scratch_ = row.HasMessage() ? MessageOf(row) : std::string();
                break;
            case ColumnKind::kField: cell = FieldCell(row, streamColumns_[i], nextField); break;
            }
            const std::size_t width = CharacterCount(*cell);
            if (!cell->empty()) {
                line_.append(pending, ' ');
                line_ += *cell;
                pending = 0;
            }
            streamWidths_[i] = std::max(streamWidths_[i], width);
            pending += streamWidths_[i] - width + kColumnGap;
        }
        // No trailing blanks, those of the last cell included (as LineOf).
        line_.erase(line_.find_last_not_of(' ') + 1);
        WriteOrThrow(out_, line_);
    }

    const std::string* FieldCell(const Row& row, const std::string& column,
                                 std::size_t& nextField) {
        if (nextField < row.fields.size() && row.fields[nextField].name == column) {
            return &row.fields[nextField++].shown;
        }
        auto field = std::find_if(row.fields.begin(), row.fields.end(),
                                  [&](const Field& f) { return f.name == column; });
        if (field == row.fields.end()) return &empty_;
        nextField = static_cast<std::size_t>(field - row.fields.begin()) + 1;
        return &field->shown;
    }

    void Write(const std::vector<std::string>& cells, const std::vector<std::size_t>& widths) {
        WriteOrThrow(out_, LineOf(cells, widths));
    }

    std::ostream& out_;
    const std::vector<std::string> fieldColumns_;
    const TableLayout layout_;
    std::vector<Row> rows_;
    bool headerWritten_ = false;
    std::vector<std::string> streamColumns_;
    std::vector<std::size_t> streamWidths_;
    enum class ColumnKind { kInput, kResult, kMessage, kField };
    std::vector<ColumnKind> streamKinds_;
    std::string line_;
    std::string scratch_;
    const std::string empty_;
};

class JsonLinesOutput : public Output {
public:
    explicit JsonLinesOutput(std::ostream& out) : out_(out) {}

    // The members in order: command, input, result (resultName, resultHex),
    // the fields, message. Written member by member into one reused line,
    // each value as the JSON library writes it; a row whose keys repeat
    // (a later one takes the earlier one's place) goes through a JSON
    // object instead.
    void Add(const Row& row) override {
        if (RepeatsKey(row)) {
            WriteOrThrow(out_, Dump(ObjectOf(row)));
            return;
        }
        line_.clear();
        Member("command", row.command);
        if (row.input) Member("input", *row.input);
        if (row.result) {
            Member("result", *row.result);
            Member("resultName", qltools::ResultName(*row.result));
            Member("resultHex", qltools::ResultHex(*row.result));
        } else {
            Member("result", nullptr);
        }
        for (const Field& field : row.fields) Member(field.name, field.value);
        if (!row.environmentFault.empty()) Member("environmentFault", row.environmentFault);
        if (row.HasMessage()) Member("message", MessageOf(row));
        line_ += '}';
        WriteOrThrow(out_, line_);
    }

    void Flush() override { FlushOrThrow(out_); }
    void Finish() override { FlushOrThrow(out_); }

private:
    static std::string Dump(const nlohmann::ordered_json& value) {
        return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    }

    void Member(const char* key, const std::string& value) {
        Key(key);
        AppendString(line_, value);
    }
    void Member(const char* key, uint32_t value) {
        Key(key);
        line_ += std::to_string(value);
    }
    void Member(const char* key, std::nullptr_t) {
        Key(key);
        line_ += "null";
    }
    void Member(const std::string& key, const nlohmann::ordered_json& value) {
        Key(key);
        if (value.is_string()) {
            AppendString(line_, value.get_ref<const std::string&>());
        } else if (value.is_number_unsigned()) {
            line_ += std::to_string(value.get<uint64_t>());
        } else if (value.is_number_integer()) {
            line_ += std::to_string(value.get<int64_t>());
        } else {
            line_ += Dump(value);
        }
    }

    void Key(const std::string& key) {
        line_ += line_.empty() ? '{' : ',';
        AppendString(line_, key);
        line_ += ':';
    }

    // A string as the JSON library writes it: ASCII text escaped here by
    // its rules (\" \\ \b \f \n \r \t, other characters below 0x20 as
    // \u00xx, DEL kept); any other byte left to the library, which also
    // replaces malformed UTF-8.
    static void AppendString(std::string& out, const std::string& text) {
        const bool ascii = std::all_of(text.begin(), text.end(),
                                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        if (!ascii) {
            out += Dump(nlohmann::ordered_json(text));
            return;
        }
        out += '"';
        for (const char c : text) {
            switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char escaped[7];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x",
                                  static_cast<unsigned>(static_cast<unsigned char>(c)));
                    out += escaped;
                } else {
                    out += c;
                }
            }
        }
        out += '"';
    }

    static bool RepeatsKey(const Row& row) {
        static const char* const kRowKeys[] = {
            "command", "input", "result", "resultName", "resultHex", "environmentFault", "message"};
        for (std::size_t i = 0; i < row.fields.size(); ++i) {
            const std::string& name = row.fields[i].name;
            for (const char* key : kRowKeys) {
                if (name == key) return true;
            }
            for (std::size_t j = 0; j < i; ++j) {
                if (row.fields[j].name == name) return true;
            }
        }
        return false;
    }

    static nlohmann::ordered_json ObjectOf(const Row& row) {
        nlohmann::ordered_json line;
        line["command"] = row.command;
        if (row.input) line["input"] = *row.input;
        if (row.result) {
            line["result"] = *row.result;
            line["resultName"] = qltools::ResultName(*row.result);
            line["resultHex"] = qltools::ResultHex(*row.result);
        } else {
            line["result"] = nullptr;
        }
        for (const Field& field : row.fields) line[field.name] = field.value;
        if (!row.environmentFault.empty()) line["environmentFault"] = row.environmentFault;
        if (row.HasMessage()) line["message"] = MessageOf(row);
        return line;
    }

    std::ostream& out_;
    std::string line_;
};

} // namespace

std::unique_ptr<Output> MakeTableOutput(std::ostream& out, std::vector<std::string> fieldColumns,
                                        TableLayout layout) {
    return std::make_unique<TableOutput>(out, std::move(fieldColumns), layout);
}

std::unique_ptr<Output> MakeJsonLinesOutput(std::ostream& out) {
    return std::make_unique<JsonLinesOutput>(out);
}

} // namespace qlhost
