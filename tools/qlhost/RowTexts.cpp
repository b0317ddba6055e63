/*
 * Picks a row's result and message texts by the first case that holds and appends them to the
 * caller's string, which is not cleared here.
 */
#include "RowTexts.h"

#include "ResultCodes.h"

namespace qlhost {

void AppendResultColumn(std::string& out, const Row& row) {
    if (!row.result) {
        out += '-';
    } else if (*row.result == 0) {
        out += "OK";
    } else {
        out += qltools::ResultNameView(*row.result);
        out += ' ';
        qltools::AppendResultHex(out, *row.result);
    }
}

void AppendMessage(std::string& out, const Row& row) {
    if (!row.environmentFault.empty()) {
        out += "the environment cannot serve the CPU code: ";
        out += row.environmentFault;
        out += " (run qlhost doctor)";
    } else if (!row.message.empty()) {
        out += row.message;
    } else if (row.result) {
        // A result of 0 gets its general message here too, so StreamedTable asks HasMessage first.
        out += qltools::ResultMessageView(*row.result);
    } else {
        out += row.hostError;
    }
}

} // namespace qlhost
