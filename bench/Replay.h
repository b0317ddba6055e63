// The baseline: the code generator calls that the module made for one
// input, replayed with the recorded arguments directly against the reference
// code generator, so that module minus baseline is the module's own work.
//
// Everything a call needs is laid out when the replay is made: each call
// is a step that holds the entry point's caller (chosen once for its entry
// point), the values, and for each address a buffer of the replay's own
// that holds the recorded bytes. Running the replay decodes, allocates and
// chooses nothing: before each call it puts back the recorded bytes of
// every record the call may write (all but the text of the text
// conversions and the P code), as a caller sets up each record it passes,
// so that every replay hands the code generator exactly what the module
// handed it; then it makes the call. The text and the P code are put in
// place once.
//
// What is left of the replay's own cost per call (the loop over the steps,
// the caller, loading the arguments, putting the records back: a caller's
// own setting up of its records, which the module pays on its side) is
// measured by its empty twin (EmptyTwin): the same steps, the same callers,
// arguments and records put back, against entry points that return at
// once. The benchmark prints it and takes it off the baseline. What stays
// in the baseline beside the code generator's own work is a direct call
// for each call and zeroing the text buffer of "ChangeEdevToTextcode" (128
// characters), as a caller zeroes it.
#ifndef QLCPU_BENCH_REPLAY_H
#define QLCPU_BENCH_REPLAY_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "GeneratorLibrary.h"
#include "RecordedCall.h"

namespace qlbench {

// Entry points that read nothing and return 0 at once.
const GeneratorLibrary& EmptyGeneratorLibrary();

class Replay {
public:
    // The calls, replayed on `handle` of `library` in place of the recorded
    // handle.
    Replay(const GeneratorLibrary& library, CodegenHandle handle,
           const std::vector<RecordedCall>& calls);
    Replay(const Replay&) = delete;
    Replay& operator=(const Replay&) = delete;

    // The same steps against EmptyGeneratorLibrary, the records put back,
    // not the text buffer.
    std::unique_ptr<Replay> EmptyTwin() const;

    // Makes every call once, in the recorded order; the results combined.
    uint32_t Run() const;
    // Makes every call once and compares each result and the bytes behind
    // each address afterwards with the recording; empty when all agree,
    // else what differs.
    std::string Verify();
    size_t calls() const { return steps_.size(); }

    // One recorded byte range put back before a call.
    struct PutBack {
        unsigned char* to;
        const unsigned char* from; // null: zeros
        uint32_t bytes;
    };
    // One call, laid out ahead.
    struct Step {
        uint32_t (*call)(const Step& step) = nullptr; // the entry point's caller
        const GeneratorLibrary* library = nullptr;
        CodegenHandle handle = 0;
        uint32_t values[4] = {};
        unsigned char* arguments[3] = {}; // null for a null address
        const uint16_t* const* entries = nullptr;
        const PutBack* putBackBegin = nullptr;
        const PutBack* putBackEnd = nullptr;
    };

private:
    Replay(const GeneratorLibrary& library, CodegenHandle handle,
           const std::vector<RecordedCall>& calls, bool putsBackBuffers);
    unsigned char* Keep(const std::vector<unsigned char>& bytes);

    const GeneratorLibrary& library_;
    CodegenHandle handle_;
    std::vector<RecordedCall> recording_;
    std::vector<Step> steps_;
    std::vector<PutBack> putBacks_;
    std::vector<std::vector<const uint16_t*>> entryLists_;
    std::vector<std::unique_ptr<unsigned char[]>> buffers_;
};

} // namespace qlbench

#endif
