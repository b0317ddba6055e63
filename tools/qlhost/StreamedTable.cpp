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
        columns_.push_back(Column{kind, name});
        widths_.push_back(name.size());
        paddedWidths_ += name.size() + kColumnGap;
    }
}

namespace {
// A cell with nothing in it: it leaves its blanks to the next cell.
constexpr std::size_t kEmptyCell = ~std::size_t{0};
} // namespace

// A row's fields come in the order of the command's columns: a column's
// field is the next one or lies after it. A column without one is left to
// no step.
StreamedTable::Plan StreamedTable::PlanOf(const Row& row) const {
    Plan plan;
    std::size_t nextField = 0;
    for (std::size_t column = 0; column < columns_.size(); ++column) {
        Step step{CellKind::kResult, column + 1 == columns_.size(), column, 0, 0};
        switch (columns_[column].kind) {
        case ColumnKind::kInput: step.kind = CellKind::kInput; break;
        case ColumnKind::kResult: step.kind = CellKind::kResult; break;
        case ColumnKind::kMessage: step.kind = CellKind::kMessage; break;
        case ColumnKind::kField: {
            const auto found = std::find_if(
                row.fields.begin() + static_cast<std::ptrdiff_t>(nextField), row.fields.end(),
                [&](const Field& field) { return field.name == columns_[column].name; });
            if (found == row.fields.end()) continue;
            step.field = static_cast<std::size_t>(found - row.fields.begin());
            nextField = step.field + 1;
            step.kind = found->kind == Field::Kind::kNumber ? CellKind::kNumber
                        : found->kind == Field::Kind::kHex  ? CellKind::kHex
                        : found->plainText                  ? CellKind::kPlainText
                                                            : CellKind::kText;
            break;
        }
        }
        plan.steps.push_back(step);
    }
    SumSkipped(plan);
    return plan;
}

void StreamedTable::SumSkipped(Plan& plan) const {
    std::size_t column = 0;
    for (Step& step : plan.steps) {
        step.skipped = 0;
        for (; column < step.column; ++column) step.skipped += widths_[column] + kColumnGap;
        column = step.column + 1;
    }
    plan.widthsSeen = widthsGrown_;
}

namespace {
// Each writes a cell after `blanks` blanks, or nothing for an empty one:
// the cell's width, or kEmptyCell.

// A cell of printable ASCII: one character a byte.
inline std::size_t PutPlainCell(LineCursor& line, std::size_t blanks, std::string_view text) {
    if (text.empty()) return kEmptyCell;
    line.PutBlanks(blanks);
    line.Put(text);
    return text.size();
}

// The last column pads no cell after it: its width need not be counted
// in characters.
inline std::size_t PutUtf8Cell(LineCursor& line, std::size_t blanks, std::string_view text,
                               bool last) {
    if (text.empty()) return kEmptyCell;
    line.PutBlanks(blanks);
    line.Put(text);
    return last ? text.size() : CharacterCount(text);
}

// The visible form of any ASCII text is ASCII too, its controls escaped:
// one character a byte.
inline std::size_t PutVisibleCell(LineCursor& line, std::size_t blanks, std::string_view text,
                                  bool last) {
    if (text.empty()) return kEmptyCell;
    line.PutBlanks(blanks);
    char* const start = line.At();
    const bool ascii = line.PutVisible(text);
    const std::size_t bytes = static_cast<std::size_t>(line.At() - start);
    return ascii || last ? bytes : CharacterCount(std::string_view(start, bytes));
}

template <typename Put>
inline std::size_t PutNumberCell(LineCursor& line, std::size_t blanks, Put put) {
    line.PutBlanks(blanks);
    char* const start = line.At();
    put();
    return static_cast<std::size_t>(line.At() - start);
}
} // namespace

void StreamedTable::Write(const Row& row) {
    Plan& plan = plans_.Of(row, [&](const Row& r) { return PlanOf(r); });
    if (plan.widthsSeen != widthsGrown_) SumSkipped(plan);
    ResultTexts* const texts =
        row.result && *row.result != 0 ? results_.Find(*row.result) : nullptr;
    const Cells cells{row, ResultCell(row, texts),
                      row.HasMessage() ? MessageCell(row, texts) : std::string_view()};
    char* const lineStart = block_.RoomFor(MostLineBytes(cells));
    LineCursor line(lineStart);
    // Held apart from the members: the bytes written through the cursor
    // may be anything the compiler would otherwise load again.
    std::size_t* const widths = widths_.data();
    const Field* const fields = row.fields.data();
    std::size_t pending = 0; // blanks owed before the next cell
    for (const Step& step : plan.steps) {
        pending += step.skipped;
        const std::size_t columnWidth = widths[step.column];
        // Each kind of cell written here, in the loop: a call for each
        // cell would cost about as much as the cells.
        std::size_t width = kEmptyCell;
        switch (step.kind) {
        case CellKind::kNumber:
            width =
                PutNumberCell(line, pending, [&] { line.PutDecimal(fields[step.field].number); });
            break;
        case CellKind::kHex:
            width = PutNumberCell(line, pending, [&] {
                const Field& field = fields[step.field];
                line.PutHex(static_cast<uint32_t>(field.number), field.digits);
            });
            break;
        case CellKind::kPlainText:
            width = PutPlainCell(line, pending, row.TextOf(fields[step.field]));
            break;
        case CellKind::kText:
            width = PutVisibleCell(line, pending, row.TextOf(fields[step.field]), step.last);
            break;
        case CellKind::kInput:
            width = PutVisibleCell(line, pending, row.input ? std::string_view(*row.input) : "",
                                   step.last);
            break;
        case CellKind::kResult: width = PutPlainCell(line, pending, cells.result); break;
        case CellKind::kMessage:
            width = PutUtf8Cell(line, pending, cells.message, step.last);
            break;
        }
        if (width == kEmptyCell) {
            pending += columnWidth + kColumnGap;
        } else if (width <= columnWidth) {
            pending = columnWidth - width + kColumnGap;
        } else {
            widths[step.column] = width;
            paddedWidths_ += width - columnWidth;
            ++widthsGrown_;
            pending = kColumnGap;
        }
    }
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
