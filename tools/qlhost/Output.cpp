#include "Output.h"

#include <algorithm>
#include <vector>

#include "ResultCodes.h"
#include "TextCodec.h"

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

namespace {

std::string ResultColumn(const Row& row) {
    if (!row.result) return "-";
    if (*row.result == 0) return "OK";
    return ResultName(*row.result) + " " + ResultHex(*row.result);
}

std::string MessageOf(const Row& row) {
    return row.result ? ResultMessage(*row.result) : row.hostError;
}

class TableOutput : public Output {
public:
    explicit TableOutput(std::ostream& out) : out_(out) {}

    void Add(const Row& row) override { rows_.push_back(row); }

    void Finish() override {
        if (rows_.empty()) return;
        std::vector<std::string> columns = Columns();
        std::vector<std::vector<std::string>> cells;
        cells.push_back(columns);
        for (const Row& row : rows_) cells.push_back(CellsOf(row, columns));
        std::vector<std::size_t> widths(columns.size(), 0);
        for (const auto& line : cells) {
            for (std::size_t i = 0; i < line.size(); ++i) {
                widths[i] = std::max(widths[i], line[i].size());
            }
        }
        for (const auto& line : cells) Print(line, widths);
    }

private:
    bool AnyInput() const {
        return std::any_of(rows_.begin(), rows_.end(), [](const Row& r) { return r.input; });
    }
    bool AnyFailure() const {
        return std::any_of(rows_.begin(), rows_.end(), [](const Row& r) { return !r.Succeeded(); });
    }

    // input, result, the fields in the order they first appear, message.
    std::vector<std::string> Columns() const {
        std::vector<std::string> columns;
        if (AnyInput()) columns.push_back("input");
        columns.push_back("result");
        for (const Row& row : rows_) {
            for (const Field& field : row.fields) {
                if (std::find(columns.begin(), columns.end(), field.name) == columns.end()) {
                    columns.push_back(field.name);
                }
            }
        }
        if (AnyFailure()) columns.push_back("message");
        return columns;
    }

    std::vector<std::string> CellsOf(const Row& row, const std::vector<std::string>& columns) const {
        std::vector<std::string> line;
        for (const std::string& column : columns) {
            if (column == "input") {
                line.push_back(row.input ? Visible(*row.input) : "");
            } else if (column == "result") {
                line.push_back(ResultColumn(row));
            } else if (column == "message") {
                line.push_back(row.Succeeded() ? "" : MessageOf(row));
            } else {
                auto field = std::find_if(row.fields.begin(), row.fields.end(),
                                          [&](const Field& f) { return f.name == column; });
                line.push_back(field != row.fields.end() ? field->shown : "");
            }
        }
        return line;
    }

    void Print(const std::vector<std::string>& line, const std::vector<std::size_t>& widths) {
        std::string text;
        for (std::size_t i = 0; i < line.size(); ++i) {
            text += line[i];
            if (i + 1 < line.size()) text += std::string(widths[i] - line[i].size() + 2, ' ');
        }
        text.erase(text.find_last_not_of(' ') + 1);
        out_ << text << '\n';
    }

    std::ostream& out_;
    std::vector<Row> rows_;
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
        if (!row.Succeeded()) line["message"] = MessageOf(row);
        out_ << line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
        out_.flush();
    }

    void Finish() override {}

private:
    std::ostream& out_;
};

} // namespace

std::unique_ptr<Output> MakeTableOutput(std::ostream& out) {
    return std::make_unique<TableOutput>(out);
}

std::unique_ptr<Output> MakeJsonLinesOutput(std::ostream& out) {
    return std::make_unique<JsonLinesOutput>(out);
}

} // namespace qlhost
