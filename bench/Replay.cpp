#include "Replay.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace qlbench {

namespace {

using Step = Replay::Step;

constexpr uint32_t kSmallPutBack = 16; // Keep's least buffer

// The copy that puts recorded bytes back: a record (16 bytes at most) as
// one fixed 16-byte move, which both buffers have room for (Keep), so that
// it costs the few moves a caller's own record initialisation costs.
// A longer buffer recorded as zeros (the text buffer) is zeroed, as a
// caller zeroes it.
inline void PutBackBytes(const Replay::PutBack& p) {
    if (p.bytes <= kSmallPutBack) {
        std::memcpy(p.to, p.from, kSmallPutBack);
    } else if (p.from == nullptr) {
        std::memset(p.to, 0, p.bytes);
    } else {
        std::memcpy(p.to, p.from, p.bytes);
    }
}

bool AllZero(const std::vector<unsigned char>& bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](unsigned char b) { return b == 0; });
}

template <typename T>
T* As(unsigned char* data) {
    return reinterpret_cast<T*>(data);
}

bool IsConstInput(EntryKind entry, size_t index) {
    switch (entry) {
    case EntryKind::ChangeTextToDevcode:
    case EntryKind::ChangeTextToEdevcode: return index == 0; // the text
    case EntryKind::ChangePToMcode: return index == 1;       // the P code
    default: return false;
    }
}

// ------------------------------------------------ the entry points' callers

uint32_t CallOpen(const Step& s) {
    return s.library->open(s.handle, s.values[0], s.entries, s.values[1]);
}
uint32_t CallClose(const Step& s) { return s.library->close(s.handle); }
uint32_t CallSetParameterBlock(const Step& s) {
    return s.library->setParameterBlock(s.handle, s.entries, s.values[0]);
}
uint32_t CallChangePToMcode(const Step& s) {
    auto* record = As<PToMcodeRecord>(s.arguments[0]);
    if (record != nullptr) record->PCode = s.arguments[1];
    const uint32_t result =
        s.library->changePToMcode(s.handle, record, As<uint32_t>(s.arguments[2]));
    // The machine code buffer is COM task memory: malloc on Linux.
    if (record != nullptr) {
        std::free(record->Buffer);
        record->Buffer = nullptr;
    }
    return result;
}
uint32_t CallChangeTextToDevcode(const Step& s) {
    return s.library->changeTextToDevcode(s.handle, As<const wchar_t>(s.arguments[0]), s.values[0],
                                          As<DevCode>(s.arguments[1]));
}
uint32_t CallChangeTextToEdevcode(const Step& s) {
    return s.library->changeTextToEdevcode(s.handle, As<const wchar_t>(s.arguments[0]), s.values[0],
                                           As<EdevCode>(s.arguments[1]));
}
uint32_t CallChangeEdevToTextcode(const Step& s) {
    return s.library->changeEdevToTextcode(s.handle, As<EdevCode>(s.arguments[0]), s.values[0],
                                           As<wchar_t>(s.arguments[1]));
}
uint32_t CallChangeEDevListToMonitorSequence(const Step& s) {
    return s.library->changeEDevListToMonitorSequence(s.handle, s.values[0],
                                                      As<EDevListEntry>(s.arguments[0]),
                                                      s.values[1], s.values[2], s.values[3]);
}
uint32_t CallCheckDeviceKind(const Step& s) {
    return s.library->checkDeviceKind(s.handle, As<DevCode>(s.arguments[0]),
                                      As<DevKindInfo>(s.arguments[1]));
}
uint32_t CallCheckEDeviceKind(const Step& s) {
    return s.library->checkEDeviceKind(s.handle, As<EdevCode>(s.arguments[0]),
                                       As<EdevKindInfo>(s.arguments[1]));
}
uint32_t CallCheckEDeviceKindDetail(const Step& s) {
    return s.library->checkEDeviceKindDetail(s.handle, As<EdevCode>(s.arguments[0]),
                                             As<EdevKindDetailInfo>(s.arguments[1]),
                                             As<EdevNotationInfo>(s.arguments[2]));
}
uint32_t CallCheckEDeviceRange(const Step& s) {
    return s.library->checkEDeviceRange(s.handle, As<EdevCode>(s.arguments[0]),
                                        As<EdevRangeInfo>(s.arguments[1]));
}
uint32_t CallReadEDeviceRange(const Step& s) {
    return s.library->readEDeviceRange(s.handle, As<EdevCode>(s.arguments[0]),
                                       As<uint64_t>(s.arguments[1]), As<uint64_t>(s.arguments[2]));
}

uint32_t (*CallerOf(EntryKind entry))(const Step&) {
    switch (entry) {
    case EntryKind::Open: return &CallOpen;
    case EntryKind::Close: return &CallClose;
    case EntryKind::SetParameterBlock: return &CallSetParameterBlock;
    case EntryKind::ChangePToMcode: return &CallChangePToMcode;
    case EntryKind::ChangeTextToDevcode: return &CallChangeTextToDevcode;
    case EntryKind::ChangeTextToEdevcode: return &CallChangeTextToEdevcode;
    case EntryKind::ChangeEdevToTextcode: return &CallChangeEdevToTextcode;
    case EntryKind::ChangeEDevListToMonitorSequence: return &CallChangeEDevListToMonitorSequence;
    case EntryKind::CheckDeviceKind: return &CallCheckDeviceKind;
    case EntryKind::CheckEDeviceKind: return &CallCheckEDeviceKind;
    case EntryKind::CheckEDeviceKindDetail: return &CallCheckEDeviceKindDetail;
    case EntryKind::CheckEDeviceRange: return &CallCheckEDeviceRange;
    case EntryKind::ReadEDeviceRange: return &CallReadEDeviceRange;
    }
    std::abort();
}

// ------------------------------------------------ entry points that do nothing

CodegenHandle EmptyNew() { return 0; }
uint32_t EmptyHandle(CodegenHandle) { return 0; }
uint32_t EmptyOpen(CodegenHandle, uint32_t, const uint16_t* const*, uint32_t) { return 0; }
uint32_t EmptySetParameterBlock(CodegenHandle, const uint16_t* const*, uint32_t) { return 0; }
uint32_t EmptyChangePToMcode(CodegenHandle, PToMcodeRecord*, uint32_t*) { return 0; }
uint32_t EmptyTextToDevcode(CodegenHandle, const wchar_t*, uint32_t, DevCode*) { return 0; }
uint32_t EmptyTextToEdevcode(CodegenHandle, const wchar_t*, uint32_t, EdevCode*) { return 0; }
uint32_t EmptyEdevToText(CodegenHandle, EdevCode*, uint32_t, wchar_t*) { return 0; }
uint32_t EmptyMonitorSequence(CodegenHandle, uint32_t, EDevListEntry*, uint32_t, uint32_t,
                              uint32_t) {
    return 0;
}
uint32_t EmptyDeviceKind(CodegenHandle, DevCode*, DevKindInfo*) { return 0; }
uint32_t EmptyEDeviceKind(CodegenHandle, EdevCode*, EdevKindInfo*) { return 0; }
uint32_t EmptyEDeviceKindDetail(CodegenHandle, EdevCode*, EdevKindDetailInfo*, EdevNotationInfo*) {
    return 0;
}
uint32_t EmptyEDeviceRange(CodegenHandle, EdevCode*, EdevRangeInfo*) { return 0; }
uint32_t EmptyReadRange(CodegenHandle, EdevCode*, uint64_t*, uint64_t*) { return 0; }

} // namespace

const GeneratorLibrary& EmptyGeneratorLibrary() {
    static const GeneratorLibrary empty{
        &EmptyNew,
        &EmptyHandle,
        &EmptyOpen,
        &EmptyHandle,
        &EmptySetParameterBlock,
        &EmptyChangePToMcode,
        &EmptyTextToDevcode,
        &EmptyTextToEdevcode,
        &EmptyEdevToText,
        &EmptyMonitorSequence,
        &EmptyDeviceKind,
        &EmptyEDeviceKind,
        &EmptyEDeviceKindDetail,
        &EmptyEDeviceRange,
        &EmptyReadRange,
    };
    return empty;
}

Replay::Replay(const GeneratorLibrary& library, CodegenHandle handle,
               const std::vector<RecordedCall>& calls)
        : Replay(library, handle, calls, true) {}

Replay::Replay(const GeneratorLibrary& library, CodegenHandle handle,
               const std::vector<RecordedCall>& calls, bool putsBackBuffers)
        : library_(library), handle_(handle), recording_(calls) {
    // The put-backs are counted first, so that the vector holding them is
    // not moved once the steps point into it.
    size_t putBackCount = 0;
    for (const RecordedCall& call : recording_) {
        for (size_t i = 0; i != call.pointees.size() && i != 3; ++i) {
            const Pointee& pointee = call.pointees[i];
            putBackCount += !pointee.null && !IsConstInput(call.entry, i);
        }
    }
    putBacks_.reserve(putBackCount);
    steps_.reserve(recording_.size());
    for (const RecordedCall& call : recording_) {
        Step step;
        step.call = CallerOf(call.entry);
        step.library = &library_;
        step.handle = handle_;
        for (size_t i = 0; i != call.values.size() && i != 4; ++i) step.values[i] = call.values[i];
        step.putBackBegin = putBacks_.data() + putBacks_.size();
        if (call.entry == EntryKind::Open || call.entry == EntryKind::SetParameterBlock) {
            // The parameter entries: read only, kept once.
            std::vector<const uint16_t*> entries;
            for (const Pointee& entry : call.pointees) {
                entries.push_back(reinterpret_cast<const uint16_t*>(Keep(entry.before)));
            }
            entryLists_.push_back(std::move(entries));
            step.entries = call.values.back() != 0 ? nullptr : entryLists_.back().data();
        } else {
            for (size_t i = 0; i != call.pointees.size() && i != 3; ++i) {
                const Pointee& pointee = call.pointees[i];
                if (pointee.null) continue;
                step.arguments[i] = Keep(pointee.before);
                // Every record the call may write is put back, as a caller
                // sets up each record it passes; the twin puts back the
                // records too, not the text buffer.
                const bool record = pointee.before.size() <= kSmallPutBack;
                if (!IsConstInput(call.entry, i) && (record || putsBackBuffers)) {
                    const unsigned char* from =
                        !record && AllZero(pointee.before) ? nullptr : Keep(pointee.before);
                    putBacks_.push_back(PutBack{step.arguments[i], from,
                                                static_cast<uint32_t>(pointee.before.size())});
                }
            }
        }
        step.putBackEnd = putBacks_.data() + putBacks_.size();
        steps_.push_back(step);
    }
}

std::unique_ptr<Replay> Replay::EmptyTwin() const {
    return std::unique_ptr<Replay>(new Replay(EmptyGeneratorLibrary(), handle_, recording_, false));
}

unsigned char* Replay::Keep(const std::vector<unsigned char>& bytes) {
    // At least 16 bytes and zero-filled: a record area is never shorter
    // than its record.
    const size_t size = bytes.size() < 16 ? 16 : bytes.size();
    buffers_.push_back(std::make_unique<unsigned char[]>(size));
    if (!bytes.empty()) std::memcpy(buffers_.back().get(), bytes.data(), bytes.size());
    return buffers_.back().get();
}

uint32_t Replay::Run() const {
    uint32_t combined = 0;
    for (const Step& step : steps_) {
        for (const PutBack* p = step.putBackBegin; p != step.putBackEnd; ++p) PutBackBytes(*p);
        combined ^= step.call(step);
    }
    return combined;
}

std::string Replay::Verify() {
    for (size_t k = 0; k != steps_.size(); ++k) {
        const RecordedCall& recorded = recording_[k];
        const Step& step = steps_[k];
        for (const PutBack* p = step.putBackBegin; p != step.putBackEnd; ++p) PutBackBytes(*p);
        const uint32_t result = step.call(step);
        std::string where =
            std::string("call ") + std::to_string(k) + " (" + EntryName(recorded.entry) + ")";
        if (result != recorded.result) {
            return where + ": result " + std::to_string(result) + ", recorded " +
                   std::to_string(recorded.result);
        }
        // The machine code buffer's address differs from run to run.
        if (recorded.entry == EntryKind::ChangePToMcode) continue;
        for (size_t i = 0; i != 3 && i != recorded.pointees.size(); ++i) {
            const std::vector<unsigned char>& after = recorded.pointees[i].after;
            if (step.arguments[i] != nullptr &&
                std::memcmp(step.arguments[i], after.data(), after.size()) != 0) {
                return where + ": argument " + std::to_string(i + 1) +
                       " differs from the recording afterwards";
            }
        }
    }
    return std::string();
}

} // namespace qlbench
