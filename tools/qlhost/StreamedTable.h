// The rows of the streamed table, each written as it comes: every column
// present, each as wide as its header or the widest cell before it.
//
// A row is written in place at the output block's end, through one room
// made for the whole line: each cell after the blanks that pad the cells
// before it to their columns' widths so far, grown to the cell's (the
// blanks after a cell are written only once another cell follows), no
// trailing blanks. Which cell fills which column, and how it is written,
// is worked out once for each shape of rows: a plan of steps, one for each
// column that the shape fills.
#ifndef QLHOST_STREAMEDTABLE_H
#define QLHOST_STREAMEDTABLE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "LineCursor.h"
#include "OutputBlock.h"
#include "ResultTexts.h"
#include "Row.h"
#include "RowShapes.h"

namespace qlhost {

class StreamedTable {
public:
    // The columns in order, as the header line names them: input (for rows
    // that have one), result, the fields', message.
    StreamedTable(OutputBlock& block, const std::vector<std::string>& names);

    void Write(const Row& row);

private:
    enum class ColumnKind { kInput, kResult, kMessage, kField };
    struct Column {
        ColumnKind kind;
        std::string name;
    };
    // What a step of a plan writes: one of the row's cells.
    enum class CellKind : uint8_t { kInput, kResult, kMessage, kNumber, kHex, kPlainText, kText };
    struct Step {
        CellKind kind;
        bool last;          // in the last column: the cell's width need not count characters
        std::size_t column; // the cell's
        std::size_t field;  // the row's field, for the kinds of a field
        // The blanks of the columns between the step before and this one,
        // which the plan leaves empty: their widths and gaps, as of
        // widthsSeen.
        std::size_t skipped;
    };
    // The steps of a shape of rows, in the order of their columns: the
    // columns that no step fills are folded into the next step's blanks.
    // Every plan has the input, result and message steps: a row without
    // an input or a message leaves its cell empty.
    struct Plan {
        std::vector<Step> steps;
        std::size_t widthsSeen; // widthsGrown_ when `skipped` was summed
    };

    // A row and the texts of its result and message cells.
    struct Cells {
        const Row& row;
        std::string_view result;
        std::string_view message;
    };

    Plan PlanOf(const Row& row) const;
    void SumSkipped(Plan& plan) const;
    std::size_t MostLineBytes(const Cells& cells) const;
    std::string_view ResultCell(const Row& row, ResultTexts* texts);
    std::string_view MessageCell(const Row& row, ResultTexts* texts);

    OutputBlock& block_;
    std::vector<Column> columns_;
    // Each column's widest cell so far, or its header.
    std::vector<std::size_t> widths_;
    // How many times a column has grown.
    std::size_t widthsGrown_ = 0;
    // The blanks that pad every column to its width, with the gaps after.
    std::size_t paddedWidths_ = 0;
    RowShapes<Plan> plans_;
    RememberedResults results_;
    // A result cell and a message that are not remembered.
    std::string resultScratch_;
    std::string messageScratch_;
};

} // namespace qlhost

#endif
