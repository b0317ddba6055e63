// The registry source judged whole, before any value is read: a registry
// file the module can use (Linux), and the key the discovery starts from.
#ifndef QLHOST_REGISTRYSTATE_H
#define QLHOST_REGISTRYSTATE_H

#include <cstddef>
#include <string>
#include <vector>

namespace qlhost {

struct RegistryState {
    // ok, not found, cannot be read, empty, wrong encoding, not a registry
    // file, no keys, other view (Windows: the keys are only in the view of
    // the other architecture)
    std::string status = "ok";
    // What the status rests on: the system's reason, the encoding found, the
    // first line, the command that registers the code generators.
    std::string reason;
    bool usable = true; // false: the module finds no key in it
    struct Line {
        std::size_t number = 0; // the first line is 1
        std::string text;
    };
    std::vector<Line> skippedLines; // lines the module skips because they do not parse
};

} // namespace qlhost

#endif
