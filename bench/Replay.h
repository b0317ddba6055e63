// The baseline: the code generator calls that the module made for one
// input, replayed with the recorded arguments directly against the reference
// code generator, so that module minus baseline is the module's own work.
//
// Replaying a call passes the recorded values and, for each address, a
// buffer of the replay's own that holds the recorded bytes. Bytes that the
// code generator only reads are put in place once; bytes that it wrote in
// the recording (its outputs, and the zeroed text buffer of
// "ChangeEdevToTextcode") are put back before every call, so that every
// replay hands it exactly what the module handed it. The cost of putting
// them back (a copy of 4 to 16 bytes per output, 128 characters for the
// text buffer) counts as the baseline's.
#ifndef QLCPU_BENCH_REPLAY_H
#define QLCPU_BENCH_REPLAY_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "GeneratorLibrary.h"
#include "RecordedCall.h"

namespace qlbench {

class Replay {
public:
    // The calls, replayed on `handle` of `library` in place of the recorded
    // handle.
    Replay(const GeneratorLibrary& library, CodegenHandle handle,
           const std::vector<RecordedCall>& calls);
    Replay(const Replay&) = delete;
    Replay& operator=(const Replay&) = delete;

    // Makes every call once, in the recorded order; the results combined.
    uint32_t Run();
    // Makes every call once and compares each result and the bytes behind
    // each address afterwards with the recording; empty when all agree,
    // else what differs.
    std::string Verify();
    size_t calls() const { return steps_.size(); }

private:
    struct Argument {
        unsigned char* data = nullptr;           // what the call receives; null for a null address
        const unsigned char* recorded = nullptr; // the bytes to put back before each call
        uint32_t bytes = 0;
        bool putBack = false;
    };
    struct Step {
        EntryKind entry{};
        uint32_t values[4] = {};
        Argument arguments[3];
        std::vector<const uint16_t*> entries;
        bool entriesNull = false;
    };

    uint32_t Make(Step& step);
    unsigned char* Keep(const std::vector<unsigned char>& bytes);

    const GeneratorLibrary& library_;
    CodegenHandle handle_;
    std::vector<RecordedCall> recording_;
    std::vector<Step> steps_;
    std::vector<std::unique_ptr<unsigned char[]>> buffers_;
};

} // namespace qlbench

#endif
