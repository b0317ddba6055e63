// The two output formats: a table for people and JSON lines for scripts,
// one object per row as it comes.
//
// Table: a header line, then one line per row; columns "input", "result"
// (OK, or the result's name and value), the command's fields in the
// command's fixed order, and "message" for a failure. Widths count
// characters. Aligned, it is printed when all rows are in and leaves out
// the columns that no row fills; streamed, each row is printed as it comes,
// every column present, each as wide as its header or the widest cell
// before it. JSON:
// {"command", "input", "result" (number), "resultName", "resultHex", the
// fields..., "message" on failure}; a row the host could not run has
// "result": null and "message". When the environment cannot serve the CPU
// code, every row has "environmentFault" (what keeps it from serving) and
// a message that says so, in both formats and whatever its result.
//
// Rows are gathered as they come, written to the stream in blocks of many
// rows, and all reach the output when flushed: by Flush, which the host
// calls whenever it would otherwise wait (for input, or after each row when
// nothing is read ahead), and by Finish. A failed write throws WriteError.
#ifndef QLHOST_OUTPUT_H
#define QLHOST_OUTPUT_H

#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Row.h"

namespace qlhost {

class WriteError : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Flushes `out` (standard output) and throws WriteError when a write failed.
void FlushOrThrow(std::ostream& out);
// Throws WriteError when a write to `out` failed, `error` the errno it left.
void ThrowIfFailed(std::ostream& out, int error);

class Output {
public:
    virtual ~Output() = default;
    virtual void Add(const Row& row) = 0;
    // Flushes the rows written so far.
    virtual void Flush() = 0;
    // Writes what is left and flushes.
    virtual void Finish() = 0;
};

enum class TableLayout { kAligned, kStreamed };

std::unique_ptr<Output> MakeTableOutput(std::ostream& out, std::vector<std::string> fieldColumns,
                                        TableLayout layout);
std::unique_ptr<Output> MakeJsonLinesOutput(std::ostream& out);

} // namespace qlhost

#endif
