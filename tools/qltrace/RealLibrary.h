// The real code generator library behind a tracing copy: found through the
// registry on first use, loaded with the module's own platform calls, its
// entry points looked up by name. It stays loaded until the process ends.
#ifndef QLTRACE_REALLIBRARY_H
#define QLTRACE_REALLIBRARY_H

#include <string>

namespace qltrace {

// Label of this copy (W, WKTR, WPQ).
const char* Label();
// The real library's path (UTF-8); empty when the registry names none.
const std::string& RealPath();
// The real library's entry point; null when it is not loaded or does not
// export it.
void* RealEntry(const char* name);

} // namespace qltrace

#endif
