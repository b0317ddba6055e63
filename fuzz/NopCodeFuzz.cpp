// GetNopCodeData against every answer of the code generator: the object's
// NOP code cache is emptied before each input, so that each input meets the
// code generator afresh (the module's own objects keep the first code they
// get, so the other targets ask it only where that code is fixed).
#include "ConvertFuzz.h"
#include "FuzzCpu.h"

namespace {

constexpr uint32_t kDefaultNopCode = 0xE040;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace qlfuzz;
    Input input(data, size);
    Session session(input, NewFuzzCpu);
    AsFuzzCpu(session.Cpu()).EmptyNopCodeCache();
    uint32_t cached = 0;
    const unsigned steps = 1 + input.Byte() % 8;
    for (unsigned step = 0; step < steps; ++step) {
        // Now and then the object is opened again in between: the cache stays.
        // An unopened object goes on as the opened one of its configuration,
        // whose cache is emptied in turn.
        if ((input.Byte() & 3) == 3) {
            QLCommunicationCPU* before = session.Cpu();
            session.TableMake2(nullptr);
            if (session.Cpu() != before) {
                AsFuzzCpu(session.Cpu()).EmptyNopCodeCache();
                cached = 0;
            }
            continue;
        }
        const uint32_t code = session.Cpu()->GetNopCodeData();
        Record(code);
        if (!session.Opened() && cached == 0) FUZZ_CHECK(code == kDefaultNopCode);
        // A code once given is kept; an answer of 0 is not.
        if (cached != 0) FUZZ_CHECK(code == cached);
        cached = code;
    }
    return 0;
}
