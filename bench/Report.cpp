/*
 * Turns measured rows into a Markdown table on standard output, one line per row under a heading.
 * The unit chooses the column titles and decimals, and whether the aim gets a verdict. Figures are
 * printed as given; nothing is computed here from module and baseline.
 */
#include "Report.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace qlbench {

namespace {

std::string Fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// Whole numbers without decimals, others with two.
std::string Count(double value) {
    // The tolerance is half the last printed decimal: 2.996 gives "3", not "3.00", while 2.99
    // keeps its decimals.
    return std::fabs(value - std::round(value)) < 0.005 ? Fixed(value, 0) : Fixed(value, 2);
}

// "≤ 1.09, met" or "≤ 1.09, over"; judged by instructions only.
std::string Aim(const ReportRow& row, bool instructions) {
    if (row.aim <= 0) return "";
    std::string aim = "≤ " + Fixed(row.aim, 2);
    // Without code generator calls the ratio is 0 and would pass as met, so the aim stands alone.
    if (!instructions || row.generatorCalls <= 0) return aim;
    // The ratio as printed is what is judged.
    return aim + (std::stod(Fixed(row.ratio, 3)) <= row.aim + 1e-9 ? ", met" : ", over");
}

} // namespace

void PrintTable(const std::string& heading, Unit unit, const std::vector<ReportRow>& rows) {
    const bool instructions = unit == Unit::Instructions;
    std::printf("%s\n\n", heading.c_str());
    // These ten columns must match the separator and the row format below in number and order.
    std::printf("| operation | input | code generator calls | module %s | baseline %s | module ÷ "
                "baseline | "
                "aim | replay's own %s (taken off) | allocations per call | of them the code "
                "generator's |\n",
                instructions ? "instructions" : "ns", instructions ? "instructions" : "ns",
                instructions ? "instructions" : "ns");
    std::printf("|---|---|---|---|---|---|---|---|---|---|\n");
    for (const ReportRow& row : rows) {
        const int decimals = instructions ? 0 : 1;
        const bool hasBaseline = row.generatorCalls > 0;
        // The temporary strings live until printf returns, so their c_str() pointers stay valid.
        std::printf("| %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |\n", row.operation.c_str(),
                    row.input.c_str(), Count(row.generatorCalls).c_str(),
                    Fixed(row.module, decimals).c_str(),
                    hasBaseline ? Fixed(row.baseline, decimals).c_str() : "-",
                    hasBaseline ? Fixed(row.ratio, instructions ? 3 : 2).c_str() : "-",
                    Aim(row, instructions).c_str(),
                    hasBaseline ? Fixed(row.replayOwn, decimals).c_str() : "-",
                    Count(row.moduleAllocations).c_str(), Count(row.generatorAllocations).c_str());
    }
    // The blank line ends the Markdown table, keeping following text out of it.
    std::printf("\n");
}

} // namespace qlbench
