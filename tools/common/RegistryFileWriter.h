// The text of a registry file (.reg, "Windows Registry Editor Version
// 5.00"): keys under HKEY_LOCAL_MACHINE and their values, a text's
// backslashes and quotes escaped, so that the module's registry file
// reading (platform/linux/RegistryFile.h) and reg import give back the text
// written. Every registry file the project's programs write is made here.
#ifndef QLTOOLS_REGISTRYFILEWRITER_H
#define QLTOOLS_REGISTRYFILEWRITER_H

#include <string>

namespace qltools {

// A text in the quotes of the .reg format: "a\\b\"c" for a\b"c (UTF-8).
std::string QuotedRegistryText(const std::string& text);

class RegistryFileWriter {
public:
    // Lines end in lineEnd: "\r\n" as reg export writes them, or "\n".
    explicit RegistryFileWriter(std::string lineEnd = "\r\n");

    // Starts a key, its path below HKEY_LOCAL_MACHINE (UTF-8), after a
    // blank line.
    void Key(const std::string& path);
    // "name"="text" in the key last started.
    void Text(const std::string& name, const std::string& text);
    // "name"=data, the data in the format's own form (dword:..., hex:...).
    void Data(const std::string& name, const std::string& data);

    const std::string& Contents() const { return text_; }

private:
    std::string lineEnd_;
    std::string text_;
};

} // namespace qltools

#endif
