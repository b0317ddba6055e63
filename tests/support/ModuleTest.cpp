// The fixture of the tests that drive CPU objects.
#include "support/TestSupport.h"

#include <algorithm>

namespace qltest {

// Keeps track of the CPU objects a test makes. NewCpu records each non-null object in cpus_,
// Release takes one out before deleting it, and TearDown deletes whatever is left, so an object
// given back early is not deleted a second time.
void ModuleTest::SetUp() {
    registry.RegisterCodeGenerators();
    fakes.Reset();
}

void ModuleTest::TearDown() {
    for (QLCommunicationCPU* cpu : cpus_) {
        DeleteCPU(cpu);
    }
    cpus_.clear();
}

QLCommunicationCPU* ModuleTest::NewCpu() {
    QLCommunicationCPU* const cpu = CommunicationCPUKTR();
    EXPECT_NE(cpu, nullptr) << "the factory returned no CPU object";
    if (cpu != nullptr) {
        cpus_.push_back(cpu);
    }
    return cpu;
}

void ModuleTest::Release(QLCommunicationCPU* cpu) {
    const auto found = std::find(cpus_.begin(), cpus_.end(), cpu);
    if (found != cpus_.end()) {
        cpus_.erase(found);
    }
    DeleteCPU(cpu);
}

QLCommunicationCPU* ModuleTest::OpenedCpu(uint32_t cpuCode) {
    QLCommunicationCPU* const cpu = NewCpu();
    if (cpu != nullptr) {
        // No parameter words: the list is just its four-byte count, zero.
        const std::vector<uint8_t> list = ParameterList({});
        DeviceCheckTableMake2(cpu, list.data(), cpuCode);
    }
    return cpu;
}

} // namespace qltest
