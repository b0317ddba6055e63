// qlhost doctor: the environment report as a table of checks, or JSON
// lines, ending with the verdict.
#ifndef QLHOST_DOCTOR_H
#define QLHOST_DOCTOR_H

#include <ostream>
#include <string>

#include "Environment.h"

namespace qlhost {

// What doctor found about the module itself.
struct ModuleCheck {
    std::string path;
    bool loaded = false;
    std::string error; // why it did not load
    bool builtObject = false;
};

// Writes the checks and the verdict; answers the exit status.
int WriteDoctorReport(std::ostream& out, bool json, const ModuleCheck& module,
                      const EnvironmentReport& report);

// The warning other commands give before their first item; empty when the
// environment serves the CPU code.
std::string EnvironmentWarning(const EnvironmentReport& report);

} // namespace qlhost

#endif
