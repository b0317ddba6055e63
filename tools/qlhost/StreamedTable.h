// The rows of the streamed table, each written as it comes: every column
// present, each as wide as its header or the widest cell before it.
//
// A row is written in place at the output block's end, through one room
// made for the whole line: each cell after the blanks that pad the cells
// before it to their columns' widths so far, grown to the cell's (the
// blanks after a cell are written only once another cell follows), no
// trailing blanks. Which field fills which column is worked out once for
// each shape of rows.
#ifndef QLHOST_STREAMEDTABLE_H
#define QLHOST_STREAMEDTABLE_H

#include <cstddef>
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
        std::size_t width; // the widest cell so far, or the header
    };
    // For each column of a field, the index of the row's field that fills
    // it, or kNoField.
    using ColumnPlan = std::vector<std::size_t>;
    static constexpr std::size_t kNoField = ~std::size_t{0};

    // A row and the texts of its result and message cells.
    struct Cells {
        const Row& row;
        std::string_view result;
        std::string_view message;
    };

    ColumnPlan PlanOf(const Row& row) const;
    std::size_t MostLineBytes(const Cells& cells) const;
    static bool Fills(const Cells& cells, ColumnKind kind, std::size_t field);
    static bool PutCell(LineCursor& line, const Cells& cells, ColumnKind kind, std::size_t field);
    static bool PutField(LineCursor& line, const Row& row, const Field& field);
    static bool PutVisible(LineCursor& line, std::string_view text);
    std::string_view ResultCell(const Row& row, ResultTexts* texts);
    std::string_view MessageCell(const Row& row, ResultTexts* texts);

    OutputBlock& block_;
    std::vector<Column> columns_;
    // The blanks that pad every column to its width, with the gaps after.
    std::size_t paddedWidths_ = 0;
    RowShapes<ColumnPlan> plans_;
    RememberedResults results_;
    // A result cell and a message that are not remembered.
    std::string resultScratch_;
    std::string messageScratch_;
};

} // namespace qlhost

#endif
