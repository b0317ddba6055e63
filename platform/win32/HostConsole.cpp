// Windows: the wide command line, the UTF-8 console and a console read as
// wide text.
#include "platform/win32/WindowsSupport.h"
#include <shellapi.h>

#include <io.h>

#include <cstdio>
#include <iostream>

#include "platform/Host.h"
#include "platform/TextCodec.h"

namespace ql::platform {

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) return std::vector<std::string>(argv, argv + argc);
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i) arguments.push_back(Utf8FromWide(wide[i]));
    LocalFree(wide);
    return arguments;
}

ConsoleCodePages UseUtf8Console() {
    const ConsoleCodePages saved{GetConsoleCP(), GetConsoleOutputCP()};
    if (saved.input != 0) SetConsoleCP(CP_UTF8);
    if (saved.output != 0) SetConsoleOutputCP(CP_UTF8);
    return saved;
}

void RestoreConsole(const ConsoleCodePages& saved) {
    if (saved.input != 0) SetConsoleCP(saved.input);
    if (saved.output != 0) SetConsoleOutputCP(saved.output);
}

bool StandardInputIsTerminal() { return _isatty(_fileno(stdin)) != 0; }

namespace {

constexpr wchar_t kConsoleEndOfInput = 0x1A; // Ctrl-Z

// A console line as wide text: the console's code page plays no part.
bool ReadConsoleLine(HANDLE console, std::string* line) {
    std::wstring text;
    wchar_t c = 0;
    DWORD read = 0;
    bool any = false;
    while (ReadConsoleW(console, &c, 1, &read, nullptr) && read == 1) {
        any = true;
        if (c == L'\n') break;
        text.push_back(c);
    }
    if (!text.empty() && text.back() == L'\r') text.pop_back();
    if (!any || text == std::wstring(1, kConsoleEndOfInput)) return false;
    *line = Utf8FromWide(text);
    return true;
}

} // namespace

// Lines are not read ahead here: any line may wait for the input.
bool ReadStandardInputLine(std::string* line, const std::function<void()>& beforeWaiting) {
    beforeWaiting();
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    if (input != INVALID_HANDLE_VALUE && GetConsoleMode(input, &mode))
        return ReadConsoleLine(input, line);
    return static_cast<bool>(std::getline(std::cin, *line));
}

const char* const kEndOfInputKeys = "Ctrl-Z and Enter";

} // namespace ql::platform
