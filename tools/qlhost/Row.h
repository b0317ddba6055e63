// One line of output: what was converted, the result, and the fields the
// operation gave back, in order.
#ifndef QLHOST_ROW_H
#define QLHOST_ROW_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace qlhost {

// A field: its name (the table's column and the JSON key), its JSON value
// and its form in the table.
struct Field {
    std::string name;
    nlohmann::ordered_json value;
    std::string shown;
};

Field NumberField(const std::string& name, int64_t value);
// At least `digits` hexadecimal digits in the table; a number in JSON.
Field HexField(const std::string& name, uint32_t value, int digits);
Field TextField(const std::string& name, const std::string& text);

struct Row {
    std::string command;
    std::optional<std::string> input; // UTF-8; none for nop
    // The operation's result; none when the host could not even call it
    // (then hostError says why).
    std::optional<uint32_t> result;
    std::string hostError;
    // The command's own account of a failure, in place of the result's
    // general message; empty for the general one.
    std::string message;
    std::vector<Field> fields;
    // When the environment cannot serve the CPU code: what keeps it from
    // serving (doctor's first thing to fix). The row's message then says
    // so in place of the result's, whatever the result.
    std::string environmentFault;

    bool Succeeded() const { return result.has_value() && *result == 0; }
    bool HasMessage() const { return !Succeeded() || !environmentFault.empty(); }
};

} // namespace qlhost

#endif
