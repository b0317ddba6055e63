// The skeleton of a code generator library that stands in front of another
// one: every entry point of the interface's list exported, each call
// forwarded unchanged to the real library and observed on its way.
//
// A library instantiates it with its own observer, declared at global scope
// before QLCPU_DEFINE_FORWARDING_EXPORTS():
//
//   struct ForwardingObserver {
//       // The real library's entry point (loaded once); null when it has
//       // none.
//       template <typename Entry> static typename Entry::Function Real();
//       // One call: made with the arguments before the real entry point
//       // is called; Missing() answers for an entry point the real library
//       // lacks, Returned(result) sees the outputs after the call.
//       template <typename Entry> class Observation {
//       public:
//           explicit Observation(const typename Entry::Arguments& arguments);
//           typename Entry::Result Missing();
//           void Returned(typename Entry::Result result);
//       };
//   };
//   QLCPU_DEFINE_FORWARDING_EXPORTS();
//
// Entry is one of ql::codegen::entry (EntryPointList.h).
#ifndef QLCPU_CODEGEN_FORWARDINGEXPORTS_H
#define QLCPU_CODEGEN_FORWARDINGEXPORTS_H

#include "codegen/EntryPointList.h"
#include "platform/Export.h"
#include "qlcpu_ktr/QLCodeGenerator.h"

namespace ql::codegen {

template <typename Observer, typename Entry>
typename Entry::Result Forward(const typename Entry::Arguments& arguments) {
    typename Observer::template Observation<Entry> observation(arguments);
    const typename Entry::Function real = Observer::template Real<Entry>();
    if (real == nullptr) return observation.Missing();
    const typename Entry::Result result = Entry::Call(real, arguments);
    observation.Returned(result);
    return result;
}

} // namespace ql::codegen

#define QLCPU_FORWARDING_EXPORT(name, slot, result, parameters)                                    \
    extern "C" QL_EXPORT result QLCODEGEN_CALL name(QLCODEGEN_PARAMETER_LIST(parameters)) {        \
        return ::ql::codegen::Forward<::ForwardingObserver, ::ql::codegen::entry::name>(           \
            {QLCODEGEN_ARGUMENT_NAMES(parameters)});                                               \
    }
#define QLCPU_DEFINE_FORWARDING_EXPORTS()                                                          \
    QLCODEGEN_ENTRY_POINTS(QLCPU_FORWARDING_EXPORT)                                                \
    QLCODEGEN_ASSERT_EXPORT_TYPES()

#endif
