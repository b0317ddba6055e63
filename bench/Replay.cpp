#include "Replay.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <type_traits>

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

namespace covers = ql::codegen::covers;

// Reads a step's arguments into an entry point's Arguments, as the
// recording laid them out (RecordedCall.h): the values in order, the
// addresses in order, the entry array apart. Everything here is known when
// the caller is compiled, so that each caller loads its arguments as a
// hand-written one does.
struct StepReader {
    const Step& step;
    unsigned value = 0;
    unsigned address = 0;
    PToMcodeRecord* machineCodeRecord = nullptr;

    void operator()(CodegenHandle& handle, covers::Handle) { handle = step.handle; }
    void operator()(uint32_t& v, covers::Value) { v = step.values[value++]; }
    template <typename T, typename Covers>
    void operator()(T*& pointer, Covers) {
        pointer = As<T>(step.arguments[address++]);
    }
    void operator()(const uint16_t* const*& entries, covers::Entries) { entries = step.entries; }
    void operator()(PToMcodeRecord*& record, covers::PCodeRecord) {
        record = As<PToMcodeRecord>(step.arguments[address]);
        if (record != nullptr) record->PCode = step.arguments[address + 1];
        address += 2;
        machineCodeRecord = record;
    }
};

// Which pointees of an entry point a call only reads (the text of the text
// conversions, the P code): put in place once, not put back.
struct ConstInputs {
    size_t pointee = 0;
    unsigned mask = 0;

    template <typename T, typename Covers>
    void operator()(T&, Covers) {
        if constexpr (std::is_pointer_v<T>) ++pointee;
    }
    void operator()(const wchar_t*&, covers::Text) { mask |= 1u << pointee++; }
    void operator()(const uint16_t* const*&, covers::Entries) {}
    void operator()(PToMcodeRecord*&, covers::PCodeRecord) {
        mask |= 1u << (pointee + 1); // the P code, after the record
        pointee += 2;
    }
};

bool IsConstInput(EntryKind entry, size_t index) {
    return WithEntry(entry, [index](auto named) {
        using Entry = decltype(named);
        typename Entry::Arguments arguments;
        ConstInputs inputs;
        Entry::Visit(arguments, inputs);
        return (inputs.mask >> index & 1u) != 0;
    });
}

bool TakesEntries(EntryKind entry) {
    return WithEntry(entry, [](auto named) {
        using Entry = decltype(named);
        typename Entry::Arguments arguments;
        bool takes = false;
        Entry::Visit(arguments, [&takes](auto&, auto given) {
            takes = takes || std::is_same_v<decltype(given), covers::Entries>;
        });
        return takes;
    });
}

// ------------------------------------------------ the entry points' callers

template <typename Entry>
uint32_t CallEntry(const Step& s) {
    typename Entry::Arguments arguments;
    StepReader reader{s};
    Entry::Visit(arguments, reader);
    const uint32_t result = Entry::Call(Entry::Of(*s.library), arguments);
    // The machine code buffer is COM task memory: malloc on Linux.
    if (reader.machineCodeRecord != nullptr) {
        std::free(reader.machineCodeRecord->Buffer);
        reader.machineCodeRecord->Buffer = nullptr;
    }
    return result;
}

uint32_t (*CallerOf(EntryKind entry))(const Step&) {
    return WithEntry(entry, [](auto named) -> uint32_t (*)(const Step&) {
        using Entry = decltype(named);
        // "ObjectNew" and "ObjectDelete" are not recorded.
        if constexpr (Entry::kSlot >= 0) {
            return &CallEntry<Entry>;
        } else {
            std::abort();
        }
    });
}

// ------------------------------------------------ entry points that do nothing

template <typename Function>
struct Empty;
template <typename Result, typename... Parameters>
struct Empty<Result(QLCODEGEN_CALL*)(Parameters...)> {
    static Result QLCODEGEN_CALL Answer(Parameters...) { return 0; }
};

} // namespace

const GeneratorLibrary& EmptyGeneratorLibrary() {
    static const GeneratorLibrary empty = [] {
        GeneratorLibrary library;
#define QLBENCH_EMPTY_ENTRY(name, slot, result, parameters)                                        \
    library.name = &Empty<PFN_##name>::Answer;
        QLCODEGEN_ENTRY_POINTS(QLBENCH_EMPTY_ENTRY)
#undef QLBENCH_EMPTY_ENTRY
        return library;
    }();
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
        if (TakesEntries(call.entry)) {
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
