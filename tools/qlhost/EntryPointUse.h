// What the module cannot do when the selected code generator library lacks
// one of the entry points it binds: which operations (and qlhost commands)
// answer what then. The bridge answers ERR_NOT_SUPPORTED for an entry point
// that is not there, and each operation turns that into its own result.
#ifndef QLHOST_ENTRYPOINTUSE_H
#define QLHOST_ENTRYPOINTUSE_H

#include <string>

namespace qlhost {

// One line for an entry point of codegen/EntryPoints.h; empty for another
// name.
std::string WhatBreaksWithout(const std::string& entryPoint);

} // namespace qlhost

#endif
