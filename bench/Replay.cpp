#include "Replay.h"

#include <cstdlib>
#include <cstring>

namespace qlbench {

namespace {

// The copy that puts recorded bytes back, of a fixed size where the record
// sizes allow it, so that it costs the few moves a caller's own record
// initialisation costs.
inline void PutBack(unsigned char* to, const unsigned char* from, uint32_t bytes) {
    switch (bytes) {
    case 4: std::memcpy(to, from, 4); return;
    case 8: std::memcpy(to, from, 8); return;
    case 10: std::memcpy(to, from, 10); return;
    case 12: std::memcpy(to, from, 12); return;
    case 16: std::memcpy(to, from, 16); return;
    default: std::memcpy(to, from, bytes); return;
    }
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

} // namespace

Replay::Replay(const GeneratorLibrary& library, CodegenHandle handle,
               const std::vector<RecordedCall>& calls)
        : library_(library), handle_(handle), recording_(calls) {
    steps_.reserve(recording_.size());
    for (const RecordedCall& call : recording_) {
        Step step;
        step.entry = call.entry;
        for (size_t i = 0; i != call.values.size() && i != 4; ++i) step.values[i] = call.values[i];
        if (call.entry == EntryKind::Open || call.entry == EntryKind::SetParameterBlock) {
            // The parameter entries: read only, kept once.
            step.entriesNull = call.values.back() != 0;
            for (const Pointee& entry : call.pointees) {
                step.entries.push_back(reinterpret_cast<const uint16_t*>(Keep(entry.before)));
            }
        } else {
            for (size_t i = 0; i != call.pointees.size() && i != 3; ++i) {
                const Pointee& pointee = call.pointees[i];
                Argument& argument = step.arguments[i];
                if (pointee.null) continue;
                argument.data = Keep(pointee.before);
                argument.recorded = Keep(pointee.before);
                argument.bytes = static_cast<uint32_t>(pointee.before.size());
                argument.putBack = !IsConstInput(call.entry, i) && pointee.before != pointee.after;
            }
        }
        steps_.push_back(std::move(step));
    }
}

unsigned char* Replay::Keep(const std::vector<unsigned char>& bytes) {
    // At least 16 bytes and zero-filled: a record area is never shorter
    // than its record.
    const size_t size = bytes.size() < 16 ? 16 : bytes.size();
    buffers_.push_back(std::make_unique<unsigned char[]>(size));
    if (!bytes.empty()) std::memcpy(buffers_.back().get(), bytes.data(), bytes.size());
    return buffers_.back().get();
}

uint32_t Replay::Make(Step& step) {
    for (Argument& argument : step.arguments) {
        if (argument.putBack) PutBack(argument.data, argument.recorded, argument.bytes);
    }
    unsigned char* const a0 = step.arguments[0].data;
    unsigned char* const a1 = step.arguments[1].data;
    unsigned char* const a2 = step.arguments[2].data;
    const uint32_t* const v = step.values;
    const uint16_t* const* entries = step.entriesNull ? nullptr : step.entries.data();
    switch (step.entry) {
    case EntryKind::Open: return library_.open(handle_, v[0], entries, v[1]);
    case EntryKind::Close: return library_.close(handle_);
    case EntryKind::SetParameterBlock: return library_.setParameterBlock(handle_, entries, v[0]);
    case EntryKind::ChangePToMcode: {
        auto* record = As<PToMcodeRecord>(a0);
        if (record != nullptr) record->PCode = a1;
        const uint32_t result = library_.changePToMcode(handle_, record, As<uint32_t>(a2));
        // The machine code buffer is COM task memory: malloc on Linux.
        if (record != nullptr) {
            std::free(record->Buffer);
            record->Buffer = nullptr;
        }
        return result;
    }
    case EntryKind::ChangeTextToDevcode:
        return library_.changeTextToDevcode(handle_, As<const wchar_t>(a0), v[0], As<DevCode>(a1));
    case EntryKind::ChangeTextToEdevcode:
        return library_.changeTextToEdevcode(handle_, As<const wchar_t>(a0), v[0],
                                             As<EdevCode>(a1));
    case EntryKind::ChangeEdevToTextcode:
        return library_.changeEdevToTextcode(handle_, As<EdevCode>(a0), v[0], As<wchar_t>(a1));
    case EntryKind::ChangeEDevListToMonitorSequence:
        return library_.changeEDevListToMonitorSequence(handle_, v[0], As<EDevListEntry>(a0), v[1],
                                                        v[2], v[3]);
    case EntryKind::CheckDeviceKind:
        return library_.checkDeviceKind(handle_, As<DevCode>(a0), As<DevKindInfo>(a1));
    case EntryKind::CheckEDeviceKind:
        return library_.checkEDeviceKind(handle_, As<EdevCode>(a0), As<EdevKindInfo>(a1));
    case EntryKind::CheckEDeviceKindDetail:
        return library_.checkEDeviceKindDetail(
            handle_, As<EdevCode>(a0), As<EdevKindDetailInfo>(a1), As<EdevNotationInfo>(a2));
    case EntryKind::CheckEDeviceRange:
        return library_.checkEDeviceRange(handle_, As<EdevCode>(a0), As<EdevRangeInfo>(a1));
    case EntryKind::ReadEDeviceRange:
        return library_.readEDeviceRange(handle_, As<EdevCode>(a0), As<uint64_t>(a1),
                                         As<uint64_t>(a2));
    }
    return 0;
}

uint32_t Replay::Run() {
    uint32_t combined = 0;
    for (Step& step : steps_) combined ^= Make(step);
    return combined;
}

std::string Replay::Verify() {
    for (size_t k = 0; k != steps_.size(); ++k) {
        const RecordedCall& recorded = recording_[k];
        const uint32_t result = Make(steps_[k]);
        std::string where =
            std::string("call ") + std::to_string(k) + " (" + EntryName(recorded.entry) + ")";
        if (result != recorded.result) {
            return where + ": result " + std::to_string(result) + ", recorded " +
                   std::to_string(recorded.result);
        }
        // The machine code buffer's address differs from run to run.
        if (recorded.entry == EntryKind::ChangePToMcode) continue;
        for (size_t i = 0; i != 3 && i != recorded.pointees.size(); ++i) {
            const Argument& argument = steps_[k].arguments[i];
            const std::vector<unsigned char>& after = recorded.pointees[i].after;
            if (argument.data != nullptr &&
                std::memcmp(argument.data, after.data(), after.size()) != 0) {
                return where + ": argument " + std::to_string(i + 1) +
                       " differs from the recording afterwards";
            }
        }
    }
    return std::string();
}

} // namespace qlbench
