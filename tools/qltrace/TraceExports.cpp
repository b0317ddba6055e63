// The tracing code generator's exports: every entry point of the
// interface's list, forwarded unchanged to the real library
// (codegen/ForwardingExports.h), each call recorded with its arguments and
// answers, one TraceLine each. An entry point the real library does not
// export answers ERR_NOT_SUPPORTED, as the module would.
#include <type_traits>

#include "RealLibrary.h"
#include "TraceLine.h"
#include "codegen/ForwardingExports.h"
#include "qlcpu_ktr/QLCPU_PLC_KTR.h"
#include "qlcpu_ktr/QLCodeGenerator.h"

namespace {

using qltrace::TraceLine;
namespace entry = ql::codegen::entry;

// ---------------------------------------- what each entry point's line shows

// The arguments, before the call; nothing unless an entry point says more.
template <typename Arguments>
void In(TraceLine&, const Arguments&) {}
// The outputs, after the call.
template <typename Arguments>
void Out(TraceLine&, const Arguments&) {}

// The overloads from here on are not templates, so they win over the empty In and Out for their
// own argument type. An entry point without an overload shows no arguments or outputs of its own.
void In(TraceLine& l, const entry::Open::Arguments& a) {
    l.Hex("cpuCode", a.cpuCode, 8).Entries(a.entries, a.count);
}

void In(TraceLine& l, const entry::SetParameterBlock::Arguments& a) {
    l.Entries(a.entries, a.count);
}

void In(TraceLine& l, const entry::ChangePToMcode::Arguments& a) {
    // Length is the byte count of PCode and lives in the record, so a null record leaves out both
    // fields.
    if (a.rec != nullptr)
        l.Number("length", a.rec->Length).Bytes("pcode", a.rec->PCode, a.rec->Length);
}
void Out(TraceLine& l, const entry::ChangePToMcode::Arguments& a) {
    // Only the buffer's address is recorded, not its contents. Both outputs are optional and are
    // skipped when null.
    if (a.rec != nullptr) l.Hex("buffer", reinterpret_cast<uintptr_t>(a.rec->Buffer), 1);
    if (a.value != nullptr) l.Hex("value", *a.value, 8);
}

void In(TraceLine& l, const entry::ChangeTextToDevcode::Arguments& a) {
    l.Text("text", a.text).Number("mode", a.mode);
}
void Out(TraceLine& l, const entry::ChangeTextToDevcode::Arguments& a) { l.Record("out", a.out); }

void In(TraceLine& l, const entry::ChangeTextToEdevcode::Arguments& a) {
    l.Text("text", a.text).Number("mode", a.mode);
}
void Out(TraceLine& l, const entry::ChangeTextToEdevcode::Arguments& a) { l.Record("out", a.out); }

void In(TraceLine& l, const entry::ChangeEdevToTextcode::Arguments& a) {
    l.Record("edev", a.edev).Number("mode", a.mode);
}
void Out(TraceLine& l, const entry::ChangeEdevToTextcode::Arguments& a) { l.Text("text", a.text); }

void In(TraceLine& l, const entry::ChangeEDevListToMonitorSequence::Arguments& a) {
    l.Hex("lead", a.lead, 8).Number("count", a.count);
    // The list is dumped raw as count entries of sizeof(EDevListEntry) bytes each. A null list
    // leaves the field out, while count still shows what the caller passed.
    if (a.list != nullptr) l.Bytes("list", a.list, sizeof(EDevListEntry) * a.count);
    l.Hex("a", a.trailing1, 8).Hex("b", a.trailing2, 8);
}

void In(TraceLine& l, const entry::CheckDeviceKind::Arguments& a) { l.Record("dev", a.dev); }
void Out(TraceLine& l, const entry::CheckDeviceKind::Arguments& a) {
    if (a.out != nullptr) l.Number("Kind", a.out->Kind);
}

void In(TraceLine& l, const entry::CheckEDeviceKind::Arguments& a) { l.Record("edev", a.edev); }
void Out(TraceLine& l, const entry::CheckEDeviceKind::Arguments& a) {
    // The raw bytes come first, then the decoded field. The cast to uint16_t keeps the number
    // within 0 to 65535 when Number widens it to 64 bits.
    if (a.out != nullptr)
        l.Bytes("out", a.out, sizeof *a.out).Number("Kind", static_cast<uint16_t>(a.out->Kind));
}

void In(TraceLine& l, const entry::CheckEDeviceKindDetail::Arguments& a) {
    l.Record("edev", a.edev);
}
void Out(TraceLine& l, const entry::CheckEDeviceKindDetail::Arguments& a) {
    // kind and notation are tested separately, so a caller that passes only one still gets that
    // one recorded.
    if (a.kind != nullptr)
        l.Bytes("kind", a.kind, sizeof *a.kind).Number("Kind", static_cast<uint16_t>(a.kind->Kind));
    if (a.notation != nullptr) {
        l.Bytes("notation", a.notation, sizeof *a.notation)
            .Number("NotationKind", static_cast<uint16_t>(a.notation->NotationKind));
    }
}

void In(TraceLine& l, const entry::CheckEDeviceRange::Arguments& a) { l.Record("edev", a.edev); }
void Out(TraceLine& l, const entry::CheckEDeviceRange::Arguments& a) {
    if (a.out != nullptr)
        l.Bytes("out", a.out, sizeof *a.out).Number("OutOfRange", a.out->OutOfRange);
}

void In(TraceLine& l, const entry::ReadEDeviceRange::Arguments& a) { l.Record("edev", a.edev); }
void Out(TraceLine& l, const entry::ReadEDeviceRange::Arguments& a) {
    // These pointers are read after the call, so the line shows what the library left there.
    if (a.rangeSize != nullptr) l.Number("rangeSize", *a.rangeSize);
    if (a.rangeExtra != nullptr) l.Number("rangeExtra", *a.rangeExtra);
}

} // namespace

// ------------------------------------------------------- the forwarding

// "ObjectNew" has no handle: its line shows the object it made (0 when the
// real library has none). Every other line shows the handle, the
// arguments, the result and the outputs.
struct ForwardingObserver {
    // Gives the entry point with its proper function type, or null when RealEntry finds none.
    template <typename Entry>
    static typename Entry::Function Real() {
        return reinterpret_cast<typename Entry::Function>(qltrace::RealEntry(Entry::kName));
    }

    template <typename Entry>
    class Observation {
    public:
        // Starts the line and records the arguments at construction, before the real function can
        // change any memory they point to. Later steps only append, which fixes the order of the
        // fields in the line.
        explicit Observation(const typename Entry::Arguments& arguments)
                : arguments_(arguments), line_(Start(arguments)) {
            In(line_, arguments_);
        }
        // Ends the line for an entry point that could not be resolved. Out is not called, because
        // no library has filled the outputs. ObjectNew answers 0, since its result is an object
        // and not a result code.
        typename Entry::Result Missing() {
            if constexpr (kMakesObject) {
                line_.Hex("object", 0, 1).Write();
                return 0;
            } else {
                line_.Missing(ERR_NOT_SUPPORTED).Write();
                return ERR_NOT_SUPPORTED;
            }
        }
        // Runs after the real call. The result goes in before the outputs, and Write comes last
        // because nothing appended after it would reach the file.
        void Returned(typename Entry::Result result) {
            if constexpr (kMakesObject) {
                line_.Hex("object", result, 1);
            } else {
                line_.Result(result);
                Out(line_, arguments_);
            }
            line_.Write();
        }

    private:
        // Decides at compile time which branches exist for an entry point. The discarded ones are
        // not instantiated, so ObjectNew's arguments need no member h and its object is never
        // passed to Result as a code.
        static constexpr bool kMakesObject = std::is_same_v<Entry, entry::ObjectNew>;
        static TraceLine Start(const typename Entry::Arguments& arguments) {
            if constexpr (kMakesObject) {
                return TraceLine(Entry::kName);
            } else {
                return TraceLine(Entry::kName, arguments.h);
            }
        }

        // A reference, not a copy: the arguments must outlive the observation, since Returned
        // reads the outputs through their pointers.
        const typename Entry::Arguments& arguments_;
        TraceLine line_;
    };
};

QLCPU_DEFINE_FORWARDING_EXPORTS();
