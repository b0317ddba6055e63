#include "Output.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

#include <nlohmann/json.hpp>

#include "ResultCodes.h"
#include "VisibleText.h"
#include "TextWidth.h"
#include "WordScan.h"

namespace qlhost {

namespace {

void AppendDecimal(std::string& out, int64_t value) {
    char digits[24];
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, static_cast<std::size_t>(end.ptr - digits));
}

// 0x and at least `digits` hexadecimal digits (upper case), as many as the
// value needs.
void AppendHex(std::string& out, uint32_t value, int digits) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    // Written from the last digit back.
    char hex[2 + 32];
    char* const end = hex + sizeof hex;
    char* first = end;
    for (uint32_t rest = value; (rest != 0 || end - first < digits) && first != hex + 2;
         rest >>= 4) {
        *--first = kDigits[rest & 0xF];
    }
    *--first = 'x';
    *--first = '0';
    out.append(first, static_cast<std::size_t>(end - first));
}

// The field's form in the table.
void AppendShown(std::string& out, const Row& row, const Field& field) {
    switch (field.kind) {
    case Field::Kind::kNumber: AppendDecimal(out, field.number); break;
    case Field::Kind::kHex:
        AppendHex(out, static_cast<uint32_t>(field.number), field.digits);
        break;
    case Field::Kind::kText: qltools::AppendVisible(out, row.TextOf(field)); break;
    }
}

const Field* FieldNamed(const Row& row, std::string_view name) {
    if (row.fields.empty()) return nullptr; // a failure's row, most often
    auto field = std::find_if(row.fields.begin(), row.fields.end(),
                              [&](const Field& f) { return f.name == name; });
    return field != row.fields.end() ? &*field : nullptr;
}

} // namespace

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

// Lines gathered into blocks, each written to the stream at once (one
// write of the stream for many lines); Flush writes what is gathered and
// flushes the stream. A failed write throws WriteError.
class LineSink {
public:
    explicit LineSink(std::ostream& out) : out_(out) {}
    LineSink(const LineSink&) = delete;
    LineSink& operator=(const LineSink&) = delete;
    // What is left after a failure elsewhere still reaches the stream.
    ~LineSink() {
        if (!block_.empty() && out_) out_.write(block_.data(), Size(block_));
    }

    void Write(std::string_view line) {
        block_ += line;
        block_ += '\n';
        if (block_.size() >= kBlockBytes) WriteBlock();
    }

    void Flush() {
        WriteBlock();
        FlushOrThrow(out_);
    }

private:
    static constexpr std::size_t kBlockBytes = std::size_t{64} * 1024;

    static std::streamsize Size(const std::string& text) {
        return static_cast<std::streamsize>(text.size());
    }

    void WriteBlock() {
        if (block_.empty()) return;
        errno = 0;
        out_.write(block_.data(), Size(block_));
        block_.clear();
        ThrowIfFailed(out_, errno);
    }

    std::ostream& out_;
    std::string block_;
};

// "OK", or the result's name and value; "-" when there is none.
void AppendResultColumn(std::string& out, const Row& row) {
    if (!row.result) {
        out += '-';
    } else if (*row.result == 0) {
        out += "OK";
    } else {
        out += qltools::ResultNameView(*row.result);
        out += ' ';
        qltools::AppendResultHex(out, *row.result);
    }
}

void AppendMessage(std::string& out, const Row& row) {
    if (!row.environmentFault.empty()) {
        out += "the environment cannot serve the CPU code: ";
        out += row.environmentFault;
        out += " (run qlhost doctor)";
    } else if (!row.message.empty()) {
        out += row.message;
    } else if (row.result) {
        out += qltools::ResultMessageView(*row.result);
    } else {
        out += row.hostError;
    }
}

constexpr const char* kInputColumn = "input";
constexpr const char* kResultColumn = "result";
constexpr const char* kMessageColumn = "message";
constexpr std::size_t kColumnGap = 2;

std::string CellOf(const Row& row, const std::string& column) {
    std::string cell;
    if (column == kInputColumn) {
        if (row.input) qltools::AppendVisible(cell, *row.input);
    } else if (column == kResultColumn) {
        AppendResultColumn(cell, row);
    } else if (column == kMessageColumn) {
        if (row.HasMessage()) AppendMessage(cell, row);
    } else if (const Field* field = FieldNamed(row, column)) {
        AppendShown(cell, row, *field);
    }
    return cell;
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
            : sink_(out), fieldColumns_(std::move(fieldColumns)), layout_(layout) {}

    void Add(const Row& row) override {
        if (layout_ == TableLayout::kAligned) {
            rows_.push_back(row);
            return;
        }
        if (!headerWritten_) StartStream(row);
        WriteStreamed(row);
    }

    void Flush() override {
        if (layout_ == TableLayout::kStreamed) sink_.Flush();
    }

    void Finish() override {
        if (layout_ == TableLayout::kStreamed || rows_.empty()) {
            sink_.Flush();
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
        sink_.Flush();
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
            const bool filled =
                anyRow([&](const Row& r) { return FieldNamed(r, name) != nullptr; });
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
        columnFieldNames_.assign(streamColumns_.size(), nullptr);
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
            const StreamedCell cell = StreamedCellOf(row, i, nextField);
            std::size_t width = 0;
            if (cell.kind != StreamedCell::Kind::kNone) {
                const std::size_t before = line_.size();
                line_.append(pending, ' ');
                const std::size_t start = line_.size();
                AppendStreamedCell(row, cell);
                if (line_.size() == start) {
                    line_.resize(before); // an empty cell: its blanks wait too
                } else {
                    const std::string_view text = std::string_view(line_).substr(start);
                    width = cell.ascii ? text.size() : CharacterCount(text);
                    pending = 0;
                }
            }
            streamWidths_[i] = std::max(streamWidths_[i], width);
            pending += streamWidths_[i] - width + kColumnGap;
        }
        // No trailing blanks, those of the last cell included (as LineOf).
        line_.erase(line_.find_last_not_of(' ') + 1);
        sink_.Write(line_);
    }

    // What a streamed cell shows, and whether it is ASCII, so that its width
    // is its length.
    struct StreamedCell {
        enum class Kind { kNone, kInput, kResult, kMessage, kField };
        Kind kind;
        bool ascii;
        const Field* field;
    };

    StreamedCell StreamedCellOf(const Row& row, std::size_t column, std::size_t& nextField) {
        using Kind = StreamedCell::Kind;
        switch (streamKinds_[column]) {
        case ColumnKind::kInput: return {row.input ? Kind::kInput : Kind::kNone, false, nullptr};
        case ColumnKind::kResult: return {Kind::kResult, true, nullptr};
        case ColumnKind::kMessage:
            return {row.HasMessage() ? Kind::kMessage : Kind::kNone, false, nullptr};
        case ColumnKind::kField: break;
        }
        const Field* field = FieldOfColumn(row, column, nextField);
        if (field == nullptr) return {Kind::kNone, true, nullptr};
        return {Kind::kField, field->kind != Field::Kind::kText, field};
    }

    void AppendStreamedCell(const Row& row, const StreamedCell& cell) {
        switch (cell.kind) {
        case StreamedCell::Kind::kNone: break;
        case StreamedCell::Kind::kInput: qltools::AppendVisible(line_, *row.input); break;
        case StreamedCell::Kind::kResult: AppendResultColumn(line_, row); break;
        case StreamedCell::Kind::kMessage: AppendMessage(line_, row); break;
        case StreamedCell::Kind::kField: AppendShown(line_, row, *cell.field); break;
        }
    }

    // The next field first; the name of the field last found for the column
    // is compared before its text.
    const Field* FieldOfColumn(const Row& row, std::size_t column, std::size_t& nextField) {
        const std::string& name = streamColumns_[column];
        const char*& known = columnFieldNames_[column];
        if (nextField < row.fields.size()) {
            const Field& next = row.fields[nextField];
            if (next.name == known || next.name == name) {
                known = next.name;
                ++nextField;
                return &next;
            }
        }
        const Field* field = FieldNamed(row, name);
        if (field == nullptr) return nullptr;
        known = field->name;
        nextField = static_cast<std::size_t>(field - row.fields.data()) + 1;
        return field;
    }

    void Write(const std::vector<std::string>& cells, const std::vector<std::size_t>& widths) {
        sink_.Write(LineOf(cells, widths));
    }

    LineSink sink_;
    const std::vector<std::string> fieldColumns_;
    const TableLayout layout_;
    std::vector<Row> rows_;
    bool headerWritten_ = false;
    std::vector<std::string> streamColumns_;
    std::vector<std::size_t> streamWidths_;
    enum class ColumnKind { kInput, kResult, kMessage, kField };
    std::vector<ColumnKind> streamKinds_;
    std::vector<const char*> columnFieldNames_;
    std::string line_;
};

class JsonLinesOutput : public Output {
public:
    explicit JsonLinesOutput(std::ostream& out) : sink_(out) {}

    // The members in order: command, input, result (resultName, resultHex),
    // the fields, message. Written member by member into one reused line,
    // each value as the JSON library writes it; a row whose keys repeat
    // (a later one takes the earlier one's place) goes through a JSON
    // object instead.
    void Add(const Row& row) override {
        if (RepeatsKeyCached(row)) {
            sink_.Write(Dump(ObjectOf(row)));
            return;
        }
        line_.clear();
        Member("command", row.command);
        if (row.input) Member("input", *row.input);
        if (row.result) {
            Key("result");
            AppendDecimal(line_, *row.result);
            Member("resultName", qltools::ResultNameView(*row.result));
            Key("resultHex");
            line_ += '"';
            qltools::AppendResultHex(line_, *row.result);
            line_ += '"';
        } else {
            Key("result");
            line_ += "null";
        }
        for (const Field& field : row.fields) FieldMember(row, field);
        if (!row.environmentFault.empty()) Member("environmentFault", row.environmentFault);
        if (row.HasMessage()) {
            scratch_.clear();
            AppendMessage(scratch_, row);
            Member("message", scratch_);
        }
        line_ += '}';
        sink_.Write(line_);
    }

    void Flush() override { sink_.Flush(); }
    void Finish() override { sink_.Flush(); }

private:
    static std::string Dump(const nlohmann::ordered_json& value) {
        return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    }

    void Member(const char* key, std::string_view value) {
        Key(key);
        AppendString(line_, value);
    }

    void FieldMember(const Row& row, const Field& field) {
        Key(field.name);
        if (field.kind == Field::Kind::kText) {
            AppendString(line_, row.TextOf(field));
        } else {
            AppendDecimal(line_, field.number);
        }
    }

    // The keys are names of ASCII letters: they are written as they are.
    void Key(const char* key) {
        line_ += line_.empty() ? '{' : ',';
        line_ += '"';
        line_ += key;
        line_ += "\":";
    }

    static bool AnyNeedsEscape(std::string_view text) {
        using namespace qltools::wordscan;
        return Any(text, [](uint64_t word) {
            return Below(word, 0x20) | NotAscii(word) | Equal(word, '"') | Equal(word, '\\');
        });
    }

    // A string as the JSON library writes it: ASCII text escaped here by
    // its rules (\" \\ \b \f \n \r \t, other characters below 0x20 as
    // \u00xx, DEL kept); any other byte left to the library, which also
    // replaces malformed UTF-8. Text with nothing to escape is copied whole.
    static void AppendString(std::string& out, std::string_view text) {
        if (!AnyNeedsEscape(text)) {
            out += '"';
            out += text;
            out += '"';
            return;
        }
        const bool ascii = std::all_of(text.begin(), text.end(),
                                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        if (!ascii) {
            out += Dump(nlohmann::ordered_json(std::string(text)));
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

    // Rows of a command name the same fields from row to row: the answer
    // for the names of the last row is kept.
    bool RepeatsKeyCached(const Row& row) {
        const bool sameNames = std::equal(
            row.fields.begin(), row.fields.end(), checkedNames_.begin(), checkedNames_.end(),
            [](const Field& field, const char* name) { return field.name == name; });
        if (!sameNames) {
            checkedNames_.clear();
            for (const Field& field : row.fields) checkedNames_.push_back(field.name);
            repeats_ = RepeatsKey(row);
        }
        return repeats_;
    }

    static bool RepeatsKey(const Row& row) {
        static constexpr std::string_view kRowKeys[] = {
            "command", "input", "result", "resultName", "resultHex", "environmentFault", "message"};
        for (std::size_t i = 0; i < row.fields.size(); ++i) {
            const std::string_view name = row.fields[i].name;
            for (const std::string_view key : kRowKeys) {
                if (name == key) return true;
            }
            for (std::size_t j = 0; j < i; ++j) {
                if (row.fields[j].name == name) return true;
            }
        }
        return false;
    }

    static nlohmann::ordered_json ValueOf(const Row& row, const Field& field) {
        switch (field.kind) {
        case Field::Kind::kNumber: return field.number;
        case Field::Kind::kHex: return static_cast<uint32_t>(field.number);
        case Field::Kind::kText: return std::string(row.TextOf(field));
        }
        return nullptr;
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
        for (const Field& field : row.fields) line[field.name] = ValueOf(row, field);
        if (!row.environmentFault.empty()) line["environmentFault"] = row.environmentFault;
        if (row.HasMessage()) line["message"] = CellOf(row, kMessageColumn);
        return line;
    }

    LineSink sink_;
    std::string line_;
    std::string scratch_;
    std::vector<const char*> checkedNames_;
    bool repeats_ = false;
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
