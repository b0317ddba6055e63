// Construction and destruction of the KTR CPU object.
#include "cpu/QLCommunicationCPUKTR.h"

#include <new>

// The member initialisers zero both tables, set the device point table size
// to 232 and the extended file register counts and the NOP code cache to 0;
// the bridge is created first and finds and loads the code generators.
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
