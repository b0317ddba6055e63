// The two output formats: an aligned table for people, printed when all
// rows are in, and JSON lines for scripts, one object per row as it comes.
//
// Table: a header line, then one line per row; columns "input", "result"
// (OK, or the result's name and value), the fields, and "message" for a
// failure. JSON: {"command", "input", "result" (number), "resultName",
// "resultHex", the fields..., "message" on failure}; a row the host could
// not run has "result": null and "message".
#ifndef QLHOST_OUTPUT_H
#define QLHOST_OUTPUT_H

#include <memory>
#include <ostream>

#include "Row.h"

namespace qlhost {

class Output {
public:
    virtual ~Output() = default;
    virtual void Add(const Row& row) = 0;
    virtual void Finish() = 0;
};

std::unique_ptr<Output> MakeTableOutput(std::ostream& out);
std::unique_ptr<Output> MakeJsonLinesOutput(std::ostream& out);

} // namespace qlhost

#endif
