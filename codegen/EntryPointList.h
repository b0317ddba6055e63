// The interface's list of entry points (QLCODEGEN_ENTRY_POINTS in
// QLCodeGenerator.h) as C++ types, for the code that handles every entry
// point alike: the forwarding libraries (ForwardingExports.h) and the
// benchmark's recording and replay.
//
// For each entry point, ql::codegen::entry::<name> holds
//   kName, kSlot, Result, Function (PFN_<name>);
//   Arguments, the parameters as members of their own names;
//   Call(function, arguments), the call with those arguments;
//   Visit(arguments, visitor), visitor(member, covers) for each parameter
//     in argument order, covers one of the types below (what the argument
//     hands over);
//   Of(table), the table's member of the entry point's name.
// ForEachEntryPoint<Visitor>() calls Visitor::template Visit<entry::X>()
// for each, in the list's order.
#ifndef QLCPU_CODEGEN_ENTRYPOINTLIST_H
#define QLCPU_CODEGEN_ENTRYPOINTLIST_H

#include <cstdint>

#include "qlcpu_ktr/QLCodeGenerator.h"

namespace ql::codegen {

// What an argument hands over.
namespace covers {
struct Handle {};
struct Value {};
struct Text {};     // zero-terminated, read only
struct TextBuffer { // to be written
    uint32_t chars;
};
struct Record {
    uint32_t bytes;
};
struct List { // of entries of the pointee's type
    uint32_t count;
};
struct Entries { // parameter entries, each its 32-bit length in words long
    uint32_t count;
};
struct PCodeRecord {}; // the record, then the Length bytes of P code it names
} // namespace covers

// The covers of the list, as the values above; `arguments` is the visited
// Arguments, so that a count names its parameter.
#define QLCODEGEN_HANDLE                                                                           \
    ::ql::codegen::covers::Handle {}
#define QLCODEGEN_VALUE                                                                            \
    ::ql::codegen::covers::Value {}
#define QLCODEGEN_TEXT                                                                             \
    ::ql::codegen::covers::Text {}
#define QLCODEGEN_TEXT_BUFFER(chars)                                                               \
    ::ql::codegen::covers::TextBuffer { chars }
#define QLCODEGEN_RECORD(bytes)                                                                    \
    ::ql::codegen::covers::Record { static_cast<uint32_t>(bytes) }
#define QLCODEGEN_LIST(count)                                                                      \
    ::ql::codegen::covers::List { arguments.count }
#define QLCODEGEN_ENTRIES(count)                                                                   \
    ::ql::codegen::covers::Entries { arguments.count }
#define QLCODEGEN_PCODE_RECORD                                                                     \
    ::ql::codegen::covers::PCodeRecord {}

// The walks over a parameter sequence (as in QLCodeGenerator.h): the
// members of Arguments, the call's arguments, the visits.
#define QLCPU_MEMBER_A(type, name, covers)                                                         \
    type name{};                                                                                   \
    QLCPU_MEMBER_B
#define QLCPU_MEMBER_B(type, name, covers)                                                         \
    type name{};                                                                                   \
    QLCPU_MEMBER_A
#define QLCPU_MEMBER_A_END
#define QLCPU_MEMBER_B_END
#define QLCPU_PASS_FIRST(type, name, covers) arguments.name QLCPU_PASS_B
#define QLCPU_PASS_A(type, name, covers) , arguments.name QLCPU_PASS_B
#define QLCPU_PASS_B(type, name, covers) , arguments.name QLCPU_PASS_A
#define QLCPU_PASS_FIRST_END
#define QLCPU_PASS_A_END
#define QLCPU_PASS_B_END
#define QLCPU_VISIT_A(type, name, covers)                                                          \
    visitor(arguments.name, covers);                                                               \
    QLCPU_VISIT_B
#define QLCPU_VISIT_B(type, name, covers)                                                          \
    visitor(arguments.name, covers);                                                               \
    QLCPU_VISIT_A
#define QLCPU_VISIT_A_END
#define QLCPU_VISIT_B_END

namespace entry {

#define QLCPU_ENTRY_TYPE(entryName, slot, result, parameters)                                      \
    struct entryName {                                                                             \
        static constexpr const char* kName = #entryName;                                           \
        static constexpr int kSlot = slot;                                                         \
        using Result = result;                                                                     \
        using Function = PFN_##entryName;                                                          \
        struct Arguments {                                                                         \
            QLCODEGEN_SEQUENCE_END(QLCPU_MEMBER_A parameters)                                      \
        };                                                                                         \
        static Result Call(Function function, [[maybe_unused]] const Arguments& arguments) {       \
            return function(QLCODEGEN_SEQUENCE_END(QLCPU_PASS_FIRST parameters));                  \
        }                                                                                          \
        template <typename A, typename Visitor>                                                    \
        static void Visit([[maybe_unused]] A& arguments, [[maybe_unused]] Visitor&& visitor) {     \
            QLCODEGEN_SEQUENCE_END(QLCPU_VISIT_A parameters)                                       \
        }                                                                                          \
        template <typename Table>                                                                  \
        static auto& Of(Table& table) {                                                            \
            return table.entryName;                                                                \
        }                                                                                          \
    };
QLCODEGEN_ENTRY_POINTS(QLCPU_ENTRY_TYPE)
#undef QLCPU_ENTRY_TYPE

} // namespace entry

template <typename Visitor>
void ForEachEntryPoint(Visitor&& visitor) {
#define QLCPU_VISIT_ENTRY(name, slot, result, parameters) visitor.template Visit<entry::name>();
    QLCODEGEN_ENTRY_POINTS(QLCPU_VISIT_ENTRY)
#undef QLCPU_VISIT_ENTRY
}

} // namespace ql::codegen

#endif
