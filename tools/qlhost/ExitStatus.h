// qlhost's exit statuses. Beyond 0, 1 and 2 they follow the BSD sysexits
// convention, so that scripts can tell a broken installation from a failed
// item.
#ifndef QLHOST_EXITSTATUS_H
#define QLHOST_EXITSTATUS_H

namespace qlhost {

constexpr int kExitSuccess = 0; // every item converted; doctor: the environment serves the CPU code
constexpr int kExitFailure = 1; // an item failed
constexpr int kExitUsage = 2;   // the command line is wrong
constexpr int kExitNoModule = 69;    // EX_UNAVAILABLE: the module cannot be loaded
constexpr int kExitNoObject = 70;    // EX_SOFTWARE: the module's factory gives no CPU object
constexpr int kExitEnvironment = 78; // EX_CONFIG: the environment cannot serve the CPU code

} // namespace qlhost

#endif
