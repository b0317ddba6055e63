/*
 * Builds the file as one growing string: the header first, then sections and value lines in call
 * order. A value belongs to the section above it, so Key has to be called before Text or Data.
 */
#include "RegistryFileWriter.h"

#include <utility>

#include "platform/RegistryFileCheck.h"

namespace qltools {
namespace {
constexpr const char* kMachineRoot = "HKEY_LOCAL_MACHINE\\";
} // namespace

std::string QuotedRegistryText(const std::string& text) {
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '\\' || c == '"') quoted.push_back('\\');
        quoted.push_back(c);
    }
    quoted.push_back('"');
    return quoted;
}

// text_ reads lineEnd_, so lineEnd_ must stay declared before it in the class.
RegistryFileWriter::RegistryFileWriter(std::string lineEnd)
        : lineEnd_(std::move(lineEnd)), text_(ql::platform::kRegistryFileHeader + lineEnd_) {}

void RegistryFileWriter::Key(const std::string& path) {
    text_ += lineEnd_ + "[" + kMachineRoot + path + "]" + lineEnd_;
}

void RegistryFileWriter::Text(const std::string& name, const std::string& text) {
    Data(name, QuotedRegistryText(text));
}

void RegistryFileWriter::Data(const std::string& name, const std::string& data) {
    text_ += QuotedRegistryText(name) + "=" + data + lineEnd_;
}

} // namespace qltools
