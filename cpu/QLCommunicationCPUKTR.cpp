// Construction and destruction of the KTR CPU object.
#include "cpu/QLCommunicationCPUKTR.h"

#include <new>

// Members are initialised in the order of their declaration: the extended
// file register counts and the NOP code cache to 0, the device point table
// size to 232, the device point table zeroed, then the bridge, which finds
// and loads the code generators, and last the work device table zeroed.
QLCommunicationCPUKTR::QLCommunicationCPUKTR() : codeGenerator_(new QLCodeGeneratorW) {}

QLCommunicationCPUKTR::~QLCommunicationCPUKTR() {
    // Never null here: a constructor that cannot make the bridge runs no
    // destructor.
    if (codeGenerator_ != nullptr) {
        codeGenerator_->Close();
        delete codeGenerator_;
        codeGenerator_ = nullptr;
    }
}

void QLCommunicationCPUKTR::Destroy(uint32_t flags) {
    this->QLCommunicationCPUKTR::~QLCommunicationCPUKTR();
    if (flags & kDestroyRelease) {
        ::operator delete(this);
    }
}
