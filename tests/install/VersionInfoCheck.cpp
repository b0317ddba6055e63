// Reads a file's version resource the way Windows shows it and compares it
// with the project's values.
//
//   VersionInfoCheck <file> <file version a.b.c.d> <product version>
//                    <product name> <original file name> <internal name>
//                    <architecture>
//
// The file description must end in the architecture in parentheses.
//
// A path that starts with '/' is a Linux path: Wine shows the Linux root as
// drive Z:. The arguments are read from the UTF-16 command line, so that a
// path holds any character.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/win32/WindowsSupport.h"
// After <windows.h>, which it needs.
#include <shellapi.h>

namespace {

// The program's arguments, the program's own name first.
std::vector<std::wstring> Arguments() {
    int count = 0;
    wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::wstring> arguments;
    if (words == nullptr) return arguments;
    arguments.assign(words, words + count);
    LocalFree(words);
    return arguments;
}

std::wstring WindowsPath(std::wstring wide) {
    if (!wide.empty() && wide[0] == L'/') wide = L"Z:" + wide;
    for (wchar_t& c : wide) {
        if (c == L'/') c = L'\\';
    }
    return wide;
}

// "a.b.c.d" from the two 32-bit halves of a fixed version.
std::wstring VersionText(DWORD high, DWORD low) {
    return std::to_wstring(HIWORD(high)) + L"." + std::to_wstring(LOWORD(high)) + L"." +
           std::to_wstring(HIWORD(low)) + L"." + std::to_wstring(LOWORD(low));
}

class Checker {
public:
    explicit Checker(std::vector<BYTE> block) : block_(std::move(block)) {}

    void Expect(const char* what, const std::wstring& actual, const std::wstring& expected) {
        if (actual == expected) return;
        std::printf("%s: '%ls', expected '%ls'\n", what, actual.c_str(), expected.c_str());
        failed_ = true;
    }

    // A value of the string table that the translation table names first.
    std::wstring String(const wchar_t* name) {
        if (table_.empty()) {
            struct Translation {
                WORD language;
                WORD codePage;
            };
            Translation* translation = nullptr;
            UINT size = 0;
            if (!VerQueryValueW(block_.data(), L"\\VarFileInfo\\Translation",
                                reinterpret_cast<void**>(&translation), &size) ||
                size < sizeof(Translation)) {
                return L"<no translation table>";
            }
            wchar_t key[64];
            swprintf(key, 64, L"\\StringFileInfo\\%04x%04x\\", translation->language,
                     translation->codePage);
            table_ = key;
        }
        wchar_t* value = nullptr;
        UINT length = 0;
        std::wstring path = table_ + name;
        if (!VerQueryValueW(block_.data(), path.c_str(), reinterpret_cast<void**>(&value),
                            &length) ||
            value == nullptr) {
            return L"<missing>";
        }
        return std::wstring(value);
    }

    const VS_FIXEDFILEINFO* Fixed() {
        VS_FIXEDFILEINFO* fixed = nullptr;
        UINT size = 0;
        if (!VerQueryValueW(block_.data(), L"\\", reinterpret_cast<void**>(&fixed), &size) ||
            size < sizeof(VS_FIXEDFILEINFO) || fixed->dwSignature != 0xFEEF04BD) {
            return nullptr;
        }
        return fixed;
    }

    bool Failed() const { return failed_; }

private:
    std::vector<BYTE> block_;
    std::wstring table_;
    bool failed_ = false;
};

} // namespace

int main() {
    const std::vector<std::wstring> argv = Arguments();
    if (argv.size() != 8) {
        std::printf("usage: VersionInfoCheck <file> <file version> <product version> "
                    "<product name> <original file name> <internal name> <architecture>\n");
        return 2;
    }
    std::wstring file = WindowsPath(argv[1]);
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
    std::vector<BYTE> block(size);
    if (size == 0 || !GetFileVersionInfoW(file.c_str(), 0, size, block.data())) {
        std::printf("%ls: no version resource (error %lu)\n", file.c_str(), GetLastError());
        return 1;
    }
    Checker check(std::move(block));

    const VS_FIXEDFILEINFO* fixed = check.Fixed();
    if (fixed == nullptr) {
        std::printf("%ls: no fixed version information\n", file.c_str());
        return 1;
    }
    std::wstring version = argv[2];
    check.Expect("FILEVERSION", VersionText(fixed->dwFileVersionMS, fixed->dwFileVersionLS),
                 version);
    check.Expect("PRODUCTVERSION",
                 VersionText(fixed->dwProductVersionMS, fixed->dwProductVersionLS), version);
    check.Expect("FileVersion", check.String(L"FileVersion"), version);
    check.Expect("ProductVersion", check.String(L"ProductVersion"), argv[3]);
    check.Expect("ProductName", check.String(L"ProductName"), argv[4]);
    check.Expect("OriginalFilename", check.String(L"OriginalFilename"), argv[5]);
    check.Expect("InternalName", check.String(L"InternalName"), argv[6]);
    std::wstring description = check.String(L"FileDescription");
    const std::wstring architecture = L" (" + argv[7] + L")";
    if (description.size() <= architecture.size() || description[0] == L'<' ||
        description.compare(description.size() - architecture.size(), architecture.size(),
                            architecture) != 0) {
        std::printf("FileDescription: '%ls', expected a description ending in '%ls'\n",
                    description.c_str(), architecture.c_str());
        return 1;
    }
    if (check.Failed()) return 1;
    std::printf("%ls: %ls %ls, %ls\n", file.c_str(), check.String(L"ProductName").c_str(),
                version.c_str(), description.c_str());
    return 0;
}
