// One line of output: what was converted, the result, and the fields the
// operation gave back, in order. A row is reused from item to item: Start
// empties it and keeps what it has allocated.
#ifndef QLHOST_ROW_H
#define QLHOST_ROW_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qlhost {

// A field: its name (the table's column and the JSON key: ASCII letters, a
// text that lasts as long as the program) and its value. A number is a number in JSON and
// in the table; a hexadecimal field is a number in JSON and at least
// `digits` hexadecimal digits after 0x in the table; a text is a string.
struct Field {
    enum class Kind : uint8_t { kNumber, kHex, kText };
    const char* name;
    Kind kind;
    bool plainText;        // kText: printable ASCII alone, its own visible form
    int digits;            // kHex
    int64_t number;        // kNumber, kHex
    std::size_t textBegin; // kText: its characters in the row's texts
    std::size_t textLength;
};

struct Row {
    const char* command = "";         // a text that lasts as long as the program
    std::optional<std::string> input; // UTF-8; none for nop
    // The operation's result; none when the host could not even call it
    // (then hostError says why).
    std::optional<uint32_t> result;
    std::string hostError;
    // The command's own account of a failure, in place of the result's
    // general message; empty for the general one.
    std::string message;
    std::vector<Field> fields;
    // The characters of the text fields, one after another (UTF-8).
    std::string texts;
    // When the environment cannot serve the CPU code: what keeps it from
    // serving (doctor's first thing to fix). The row's message then says
    // so in place of the result's, whatever the result.
    std::string environmentFault;

    bool Succeeded() const { return result.has_value() && *result == 0; }
    bool HasMessage() const { return !Succeeded() || !environmentFault.empty(); }
    // The list the fields were copied from whole (CopyFieldsOf): rows
    // copied from one list share its names and kinds, which an output
    // then need not compare. Null once the row is started or a field is
    // added to it.
    const std::vector<Field>* FieldsCopiedFrom() const { return fieldsCopiedFrom_; }

    // Empties the row for the command's next item.
    void Start(const char* commandName, std::string_view item) {
        HeldInput().assign(item);
        StartHeld(commandName);
    }
    // Empties the row for a command that takes no item.
    void Start(const char* commandName) {
        input.reset();
        StartHeld(commandName);
    }
    // The input that an item is read into, kept from item to item.
    std::string& HeldInput() {
        if (!input) input.emplace();
        return *input;
    }
    // Empties the row for the command's next item, which the input
    // already holds (HeldInput).
    void StartHeld(const char* commandName) {
        command = commandName;
        result.reset();
        hostError.clear();
        message.clear();
        fields.clear();
        fieldsCopiedFrom_ = nullptr;
        texts.clear();
        environmentFault.clear();
    }

    // The fields of `list`, which lasts and keeps its names and kinds as
    // long as the rows copied from it are written. A copy's values may
    // change; its names and kinds only by adding fields.
    void CopyFieldsOf(const std::vector<Field>& list) {
        // Appended to an emptied list, not assigned: the range's append
        // compiles to one copy, the assignment to its general cases.
        fields.clear();
        fields.insert(fields.end(), list.begin(), list.end());
        fieldsCopiedFrom_ = &list;
    }

    void AddNumber(const char* name, int64_t value) {
        fieldsCopiedFrom_ = nullptr;
        fields.push_back(Field{name, Field::Kind::kNumber, false, 0, value, 0, 0});
    }
    void AddHex(const char* name, uint32_t value, int digits) {
        fieldsCopiedFrom_ = nullptr;
        fields.push_back(Field{name, Field::Kind::kHex, false, digits, value, 0, 0});
    }
    void AddText(const char* name, std::string_view text) {
        AddText(name, [&](std::string& out) { out += text; });
    }
    // A text field whose characters `write` appends to the string it is given.
    template <typename Write>
    void AddText(const char* name, Write write) {
        AddTextField(name, false, write);
    }
    // A text field of printable ASCII alone (digits, say), shown as it is.
    template <typename Write>
    void AddPlainText(const char* name, Write write) {
        AddTextField(name, true, write);
    }

    std::string_view TextOf(const Field& field) const {
        return std::string_view(texts).substr(field.textBegin, field.textLength);
    }

private:
    template <typename Write>
    void AddTextField(const char* name, bool plain, Write write) {
        const std::size_t begin = texts.size();
        write(texts);
        fieldsCopiedFrom_ = nullptr;
        fields.push_back(Field{name, Field::Kind::kText, plain, 0, 0, begin, texts.size() - begin});
    }

    const std::vector<Field>* fieldsCopiedFrom_ = nullptr;
};

} // namespace qlhost

#endif
