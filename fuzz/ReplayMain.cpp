// Replays a corpus through a fuzz target without libFuzzer: every file
// named on the command line, and every file in every folder named there,
// in name order.
//
// Each input runs twice: alone, in a child process forked before any input
// ran, and then in one batch in this process. Its answer (Answer.h) must be
// the same both times: what one input leaves behind in the target's objects
// must not change the answer of the next. With --answers the program also
// prints each input's answer and name.
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "Answer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) __attribute__((weak));

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> ReadFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file),
                                std::istreambuf_iterator<char>());
}

std::vector<fs::path> Inputs(const std::vector<const char*>& arguments) {
    std::vector<fs::path> inputs;
    for (const char* argument : arguments) {
        if (fs::is_directory(argument)) {
            for (const fs::directory_entry& entry : fs::directory_iterator(argument)) {
                if (entry.is_regular_file()) inputs.push_back(entry.path());
            }
        } else {
            inputs.push_back(argument);
        }
    }
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

uint64_t Run(const std::vector<uint8_t>& bytes) {
    qlfuzz::BeginAnswer();
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    return qlfuzz::Answer();
}

// The input's answer in a child that runs nothing else; none when the child
// does not end normally (it reports its own failure).
std::optional<uint64_t> RunAlone(const std::vector<uint8_t>& bytes) {
    int channel[2];
    if (pipe(channel) != 0) return std::nullopt;
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) return std::nullopt;
    if (child == 0) {
        close(channel[0]);
        const uint64_t answer = Run(bytes);
        const bool written = write(channel[1], &answer, sizeof answer) == sizeof answer;
        _exit(written ? 0 : 1);
    }
    close(channel[1]);
    uint64_t answer = 0;
    const bool read = ::read(channel[0], &answer, sizeof answer) == sizeof answer;
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!read || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return answer;
}

} // namespace

int main(int argc, char** argv) {
    if (LLVMFuzzerInitialize != nullptr) LLVMFuzzerInitialize(&argc, &argv);
    bool printAnswers = false;
    std::vector<const char*> arguments;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--answers") == 0) {
            printAnswers = true;
        } else {
            arguments.push_back(argv[i]);
        }
    }
    const std::vector<fs::path> inputs = Inputs(arguments);
    if (inputs.empty()) {
        std::fprintf(stderr, "no inputs\n");
        return 1;
    }

    // 1. Each input alone.
    std::vector<std::vector<uint8_t>> contents;
    std::vector<uint64_t> alone;
    for (const fs::path& path : inputs) {
        contents.push_back(ReadFile(path));
        const std::optional<uint64_t> answer = RunAlone(contents.back());
        if (!answer) {
            std::fprintf(stderr, "%s: failed when run alone\n", path.c_str());
            return 1;
        }
        alone.push_back(*answer);
    }

    // 2. All of them in one batch, each answer held against its own alone.
    int mismatches = 0;
    for (size_t i = 0; i < inputs.size(); ++i) {
        const uint64_t answer = Run(contents[i]);
        if (printAnswers) std::printf("%016" PRIx64 " %s\n", answer, inputs[i].c_str());
        if (answer != alone[i]) {
            std::fprintf(stderr, "%s: answer %016" PRIx64 " in the batch, %016" PRIx64 " alone\n",
                         inputs[i].c_str(), answer, alone[i]);
            ++mismatches;
        }
    }
    if (mismatches != 0) return 1;
    std::printf("replayed %zu inputs, each alone and in one batch, with the same answers\n",
                inputs.size());
    return 0;
}
