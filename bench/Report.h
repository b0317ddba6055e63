// The tables that the benchmark prints: Markdown, ready to paste.
#ifndef QLCPU_BENCH_REPORT_H
#define QLCPU_BENCH_REPORT_H

#include <string>
#include <vector>

namespace qlbench {

// One measured case: per call of the operation (a run's figures divided by
// its calls).
struct ReportRow {
    std::string operation;
    std::string input;
    bool summary = false;
    double generatorCalls = 0; // code generator calls the module made
    double module = 0;         // instructions or nanoseconds
    double baseline = 0;       // the same code generator calls, replayed
    double replayOwn = 0;      // the replay's own cost, taken off the baseline
    double ratio = 0;          // module / baseline; 0 without code generator calls
    double aim = 0;            // the aim for the ratio by instructions; 0 for none
    double moduleAllocations = 0;
    double generatorAllocations = 0; // those of the baseline: the code generator's own
};

enum class Unit { Instructions, Nanoseconds };

// The table of the rows, under a heading that says how they were measured.
void PrintTable(const std::string& heading, Unit unit, const std::vector<ReportRow>& rows);

} // namespace qlbench

#endif
