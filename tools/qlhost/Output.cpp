#include "Output.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "NumberText.h"
#include "OutputBlock.h"
#include "ResultCodes.h"
#include "JsonString.h"
#include "ResultTexts.h"
#include "RowTexts.h"
#include "StreamedTable.h"
#include "TextWidth.h"
#include "VisibleText.h"
#include "WordScan.h"

namespace qlhost {

namespace {

void AppendDecimal(std::string& out, int64_t value) {
    char digits[kMostDecimalChars];
    out.append(digits, static_cast<std::size_t>(WriteDecimal(digits, value) - digits));
}

void AppendHex(std::string& out, uint32_t value, int digits) {
    char hex[kMostHexChars];
    out.append(hex, static_cast<std::size_t>(WriteHex(hex, value, digits) - hex));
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

// Reports a write that failed, when the stream's buffer was written out.
void ThrowIfFailed(std::ostream& out, int error) {
    if (!out) {
        throw WriteError(std::string("cannot write to standard output: ") +
                         (error != 0 ? std::strerror(error) : "write failed"));
    }
}

void FlushOrThrow(std::ostream& out) {
    errno = 0;
    out.flush();
    ThrowIfFailed(out, errno);
}

namespace {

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
            : block_(out), fieldColumns_(std::move(fieldColumns)), layout_(layout) {}

    void Add(const Row& row) override {
        if (layout_ == TableLayout::kAligned) {
            rows_.push_back(row);
            return;
        }
        if (!stream_) StartStream(row);
        stream_->Write(row);
    }

    void Flush() override {
        if (layout_ == TableLayout::kStreamed) block_.Flush();
    }

    void Finish() override {
        if (layout_ == TableLayout::kStreamed || rows_.empty()) {
            block_.Flush();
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
        block_.Flush();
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
    // present, as wide as its header to start with.
    void StartStream(const Row& first) {
        std::vector<std::string> names;
        if (first.input) names.push_back(kInputColumn);
        names.push_back(kResultColumn);
        names.insert(names.end(), fieldColumns_.begin(), fieldColumns_.end());
        names.push_back(kMessageColumn);
        std::vector<std::size_t> widths;
        widths.reserve(names.size());
        for (const std::string& name : names) widths.push_back(name.size());
        Write(names, widths);
        stream_.emplace(block_, names);
    }

    void Write(const std::vector<std::string>& cells, const std::vector<std::size_t>& widths) {
        block_.Put(LineOf(cells, widths));
        block_.EndLine();
    }

    OutputBlock block_;
    const std::vector<std::string> fieldColumns_;
    const TableLayout layout_;
    std::vector<Row> rows_;
    std::optional<StreamedTable> stream_; // once the header is written
};

class JsonLinesOutput : public Output {
public:
    explicit JsonLinesOutput(std::ostream& out) : block_(out) {}

    // The members in order: command, input, result (resultName, resultHex),
    // the fields, message. Written member by member in place at the
    // block's end, each value as the JSON library writes it; a row whose
    // keys repeat (a later one takes the earlier one's place) goes through
    // a JSON object instead.
    void Add(const Row& row) override {
        const FieldShape& shape = ShapeOf(row);
        if (shape.repeats) {
            block_.Put(Dump(ObjectOf(row)));
            block_.EndLine();
            return;
        }
        PutCommandMember(row.command);
        if (row.input) Member(",\"input\":", *row.input);
        ResultTexts* const texts = row.result ? results_.Find(*row.result) : nullptr;
        if (row.result) {
            PutRemembered(block_, texts != nullptr ? &texts->result : nullptr,
                          [&] { PutResultMembers(*row.result); });
        } else {
            block_.Put(",\"result\":null");
        }
        for (std::size_t i = 0; i < row.fields.size(); ++i) {
            FieldMember(row, row.fields[i], shape.keys[i]);
        }
        if (!row.environmentFault.empty()) Member(",\"environmentFault\":", row.environmentFault);
        if (row.HasMessage()) {
            const bool general = row.result && row.environmentFault.empty() && row.message.empty();
            PutRemembered(block_, general && texts != nullptr ? &texts->message : nullptr, [&] {
                message_.clear();
                AppendMessage(message_, row);
                Member(",\"message\":", message_);
            });
        }
        block_.Put('}');
        block_.EndLine();
    }

    void Flush() override { block_.Flush(); }
    void Finish() override { block_.Flush(); }

private:
    static std::string Dump(const nlohmann::ordered_json& value) {
        return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    }

    void PutResultMembers(uint32_t result) {
        block_.Put(",\"result\":");
        block_.PutDecimal(result);
        Member(",\"resultName\":", qltools::ResultNameView(result));
        block_.Put(",\"resultHex\":\"");
        char hex[qltools::kResultHexChars];
        qltools::WriteResultHex(hex, result);
        block_.Put(std::string_view(hex, sizeof hex));
        block_.Put('"');
    }

    // `key` written as it is: the comma, the quoted name and the colon.
    void Member(std::string_view key, std::string_view value) {
        block_.Put(key);
        PutString(value);
    }

    void FieldMember(const Row& row, const Field& field, std::string_view key) {
        block_.Put(key);
        if (field.kind == Field::Kind::kText) {
            PutString(row.TextOf(field));
        } else {
            block_.PutDecimal(field.number);
        }
    }

    // Text with nothing to escape is copied whole; other ASCII text is
    // escaped in place.
    void PutString(std::string_view text) {
        if (NeedsNoEscape(text)) {
            block_.Put('"');
            block_.Put(text);
            block_.Put('"');
            return;
        }
        if (IsAscii(text)) {
            block_.PutThrough(2 + kMostEscapedChars * text.size(), [&](LineCursor& line) {
                line.PutWritten([&](char* at) { return WriteAsciiString(at, text); });
            });
            return;
        }
        scratch_.clear();
        AppendString(scratch_, text);
        block_.Put(scratch_);
    }

    // The command's name is the same from row to row: its member, as
    // written for the first row, is copied whole after that.
    void PutCommandMember(const char* command) {
        if (command != command_) {
            command_ = command;
            commandMember_ = "{\"command\":";
            AppendString(commandMember_, command);
        }
        block_.Put(commandMember_);
    }

    // What the rows naming the same fields share, worked out for the first
    // of them: whether a key repeats, and each field's key as written (the
    // comma, the quoted name and the colon; the names are of ASCII letters,
    // written as they are).
    struct FieldShape {
        std::vector<const char*> names;
        bool repeats;
        std::vector<std::string> keys;
    };
    // The rows of a command have a few shapes (a success's, a failure's):
    // the last kRememberedShapes met are kept.
    static constexpr std::size_t kRememberedShapes = 8;

    const FieldShape& ShapeOf(const Row& row) {
        for (const FieldShape& shape : shapes_) {
            if (NamesOf(row, shape)) return shape;
        }
        FieldShape shape{{}, RepeatsKey(row), {}};
        for (const Field& field : row.fields) {
            shape.names.push_back(field.name);
            shape.keys.push_back(std::string(",\"") + field.name + "\":");
        }
        if (shapes_.size() == kRememberedShapes) shapes_.erase(shapes_.begin());
        shapes_.push_back(std::move(shape));
        return shapes_.back();
    }

    static bool NamesOf(const Row& row, const FieldShape& shape) {
        return std::equal(row.fields.begin(), row.fields.end(), shape.names.begin(),
                          shape.names.end(),
                          [](const Field& field, const char* name) { return field.name == name; });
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

    OutputBlock block_;
    std::string message_;
    std::string scratch_; // a string with characters to escape
    const char* command_ = nullptr;
    std::string commandMember_;
    std::vector<FieldShape> shapes_;
    RememberedResults results_;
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
