#include "Output.h"

#include <algorithm>
#include <cerrno>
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
    std::string hex;
    for (uint32_t rest = value; rest != 0 || static_cast<int>(hex.size()) < digits; rest >>= 4) {
        hex.insert(hex.begin(), kDigits[rest & 0xF]);
    }
    return Field{name, value, "0x" + hex};
}

Field TextField(const std::string& name, const std::string& text) {
    return Field{name, text, Visible(text)};
}

void FlushOrThrow(std::ostream& out) {
    errno = 0;
    out.flush();
    if (!out) {
        const int error = errno;
        throw WriteError(std::string("cannot write to standard output: ") +
                         (error != 0 ? std::strerror(error) : "write failed"));
    }
}

namespace {

std::string ResultColumn(const Row& row) {
    if (!row.result) return "-";
    if (*row.result == 0) return "OK";
    return ResultName(*row.result) + " " + ResultHex(*row.result);
}

std::string MessageOf(const Row& row) {
    if (!row.environmentFault.empty()) {
        return "the environment cannot serve the CPU code: " + row.environmentFault +
               " (run qlhost doctor)";
    }
    if (!row.message.empty()) return row.message;
    return row.result ? ResultMessage(*row.result) : row.hostError;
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
        const std::vector<std::string> cells = CellsOf(row, streamColumns_);
        Write(cells, streamWidths_);
        for (std::size_t i = 0; i < cells.size(); ++i) {
            streamWidths_[i] = std::max(streamWidths_[i], CharacterCount(cells[i]));
        }
    }

    void Finish() override {
        if (layout_ == TableLayout::kStreamed || rows_.empty()) return;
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
    }

private:
    static std::vector<std::string> CellsOf(const Row& row,
                                            const std::vector<std::string>& columns) {
        std::vector<std::string> cells;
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
        for (const std::string& column : streamColumns_) streamWidths_.push_back(column.size());
        headerWritten_ = true;
        Write(streamColumns_, streamWidths_);
    }

    void Write(const std::vector<std::string>& cells, const std::vector<std::size_t>& widths) {
        out_ << LineOf(cells, widths) << '\n';
        FlushOrThrow(out_);
    }

    std::ostream& out_;
    const std::vector<std::string> fieldColumns_;
    const TableLayout layout_;
    std::vector<Row> rows_;
    bool headerWritten_ = false;
    std::vector<std::string> streamColumns_;
    std::vector<std::size_t> streamWidths_;
};

class JsonLinesOutput : public Output {
public:
    explicit JsonLinesOutput(std::ostream& out) : out_(out) {}

    void Add(const Row& row) override {
        nlohmann::ordered_json line;
        line["command"] = row.command;
        if (row.input) line["input"] = *row.input;
        if (row.result) {
            line["result"] = *row.result;
            line["resultName"] = ResultName(*row.result);
            line["resultHex"] = ResultHex(*row.result);
        } else {
            line["result"] = nullptr;
        }
        for (const Field& field : row.fields) line[field.name] = field.value;
        if (!row.environmentFault.empty()) line["environmentFault"] = row.environmentFault;
        if (row.HasMessage()) line["message"] = MessageOf(row);
        out_ << line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
        FlushOrThrow(out_);
    }

    void Finish() override {}

private:
    std::ostream& out_;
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
