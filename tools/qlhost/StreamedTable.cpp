#include "StreamedTable.h"

#include <algorithm>

#include "ResultCodes.h"
#include "RowTexts.h"
#include "TextWidth.h"
#include "VisibleText.h"

namespace qlhost {

StreamedTable::StreamedTable(OutputBlock& block, const std::vector<std::string>& names)
        : block_(block) {
    for (const std::string& name : names) {
        const ColumnKind kind = name == kInputColumn     ? ColumnKind::kInput
                                : name == kResultColumn  ? ColumnKind::kResult
                                : name == kMessageColumn ? ColumnKind::kMessage
                                                         : ColumnKind::kField;
        columns_.push_back(Column{kind, name, name.size()});
        paddedWidths_ += name.size() + kColumnGap;
    }
}

// A row's fields come in the order of the command's columns: a column's
// field is the next one or lies after it.
StreamedTable::ColumnPlan StreamedTable::PlanOf(const Row& row) const {
    ColumnPlan plan;
    std::size_t nextField = 0;
    for (const Column& column : columns_) {
        std::size_t found = kNoField;
        if (column.kind == ColumnKind::kField) {
            for (std::size_t i = nextField; i < row.fields.size(); ++i) {
                if (row.fields[i].name == column.name) {
                    found = i;
                    nextField = i + 1;
                    break;
                }
            }
        }
        plan.push_back(found);
    }
    return plan;
}

void StreamedTable::Write(const Row& row) {
    const ColumnPlan& plan = plans_.Of(row, [&](const Row& r) { return PlanOf(r); });
    ResultTexts* const texts =
        row.result && *row.result != 0 ? results_.Find(*row.result) : nullptr;
    const Cells cells{row, ResultCell(row, texts),
                      row.HasMessage() ? MessageCell(row, texts) : std::string_view()};
    char* const lineStart = block_.RoomFor(MostLineBytes(cells));
    LineCursor line(lineStart);
    // Held apart from the columns: the bytes written through the cursor
    // may be anything the compiler would otherwise load again.
    const std::size_t columnCount = columns_.size();
    Column* const columns = columns_.data();
    const std::size_t* const fields = plan.data();
    std::size_t pending = 0; // blanks owed before the next cell
    std::size_t paddedWidths = 0;
    for (std::size_t i = 0; i < columnCount; ++i) {
        const ColumnKind kind = columns[i].kind;
        const std::size_t field = fields[i];
        std::size_t columnWidth = columns[i].width;
        std::size_t width = 0;
        if (Fills(cells, kind, field)) {
            char* const before = line.At();
            line.PutBlanks(pending);
            char* const start = line.At();
            const bool plain = PutCell(line, cells, kind, field);
            const std::size_t bytes = static_cast<std::size_t>(line.At() - start);
            if (bytes == 0) {
                line.CutBack(before); // an empty cell: its blanks wait too
            } else {
                // The last column pads no cell after it: its width need not
                // be counted in characters.
                const bool counted = plain || i + 1 == columnCount;
                width = counted ? bytes : CharacterCount(std::string_view(start, bytes));
                pending = 0;
                if (width > columnWidth) {
                    columnWidth = width;
                    columns[i].width = width;
                }
            }
        }
        pending += columnWidth - width + kColumnGap;
        paddedWidths += columnWidth + kColumnGap;
    }
    paddedWidths_ = paddedWidths;
    // No trailing blanks, those of the last cell included.
    line.TrimBlanks(lineStart);
    block_.EndLineAt(line.At());
}

// No more blanks than pad every column to its width so far (a cell wider
// than its column pads nothing more), the last run's reach, the cells at
// their longest and the line break.
std::size_t StreamedTable::MostLineBytes(const Cells& cells) const {
    const Row& row = cells.row;
    std::size_t most =
        paddedWidths_ + LineCursor::kBlankRun + cells.result.size() + cells.message.size() + 1;
    if (row.input) most += qltools::kMostVisibleChars * row.input->size();
    most += row.fields.size() * std::max(kMostDecimalChars, kMostHexChars);
    return most + qltools::kMostVisibleChars * row.texts.size();
}

// Whether the row has a cell in the column (it may still be empty). Most
// columns are fields': they are looked at first.
inline bool StreamedTable::Fills(const Cells& cells, ColumnKind kind, std::size_t field) {
    if (kind == ColumnKind::kField) return field != kNoField;
    if (kind == ColumnKind::kInput) return cells.row.input.has_value();
    return kind == ColumnKind::kResult || cells.row.HasMessage();
}

// Writes the cell of a column that the row fills: whether it is plain
// ASCII, so that its width is its length.
inline bool StreamedTable::PutCell(LineCursor& line, const Cells& cells, ColumnKind kind,
                                   std::size_t field) {
    if (kind == ColumnKind::kField) return PutField(line, cells.row, cells.row.fields[field]);
    if (kind == ColumnKind::kInput) return PutVisible(line, *cells.row.input);
    if (kind == ColumnKind::kResult) {
        line.Put(cells.result);
        return true;
    }
    line.Put(cells.message);
    return false;
}

inline bool StreamedTable::PutField(LineCursor& line, const Row& row, const Field& field) {
    switch (field.kind) {
    case Field::Kind::kNumber: line.PutDecimal(field.number); return true;
    case Field::Kind::kHex:
        line.PutHex(static_cast<uint32_t>(field.number), field.digits);
        return true;
    case Field::Kind::kText:
        // A text known to be plain ASCII is not looked at.
        if (!field.plainText) return PutVisible(line, row.TextOf(field));
        line.Put(row.TextOf(field));
        return true;
    }
    return false;
}

// The visible form of any ASCII text is ASCII too, its controls escaped:
// one character a byte.
bool StreamedTable::PutVisible(LineCursor& line, std::string_view text) {
    return line.PutVisible(text);
}

// A failure's result cell and general message are remembered for its
// result code (`texts`, when it has them).
std::string_view StreamedTable::ResultCell(const Row& row, ResultTexts* texts) {
    if (!row.result) return "-";
    if (*row.result == 0) return "OK";
    std::string& cell = texts != nullptr ? texts->result : resultScratch_;
    if (texts == nullptr || cell.empty()) {
        cell.clear();
        AppendResultColumn(cell, row);
    }
    return cell;
}

std::string_view StreamedTable::MessageCell(const Row& row, ResultTexts* texts) {
    const bool general =
        row.result && *row.result != 0 && row.environmentFault.empty() && row.message.empty();
    if (!general) {
        messageScratch_.clear();
        AppendMessage(messageScratch_, row);
        return messageScratch_;
    }
    if (texts == nullptr) return qltools::ResultMessageView(*row.result);
    if (texts->message.empty()) texts->message = qltools::ResultMessageView(*row.result);
    return texts->message;
}

} // namespace qlhost
