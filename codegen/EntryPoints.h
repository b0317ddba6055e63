// The code generator entry points that the bridge binds by name, and their
// positions in its entry-point cache, made from the interface's list
// (QLCODEGEN_ENTRY_POINTS in QLCodeGenerator.h).
#ifndef QLCPU_CODEGEN_ENTRYPOINTS_H
#define QLCPU_CODEGEN_ENTRYPOINTS_H

#include <array>
#include <cstddef>

#include "qlcpu_ktr/QLCodeGenerator.h"

namespace ql::codegen {

struct EntryPoint {
    int position;     // in the entry-point cache; -1: not cached
    const char* name; // exported name
};

// kEntry<name> for every entry point of the list.
#define QLCPU_ENTRY_POINT_CONSTANT(name, slot, result, parameters)                                 \
    inline constexpr EntryPoint kEntry##name{slot, #name};
QLCODEGEN_ENTRY_POINTS(QLCPU_ENTRY_POINT_CONSTANT)
#undef QLCPU_ENTRY_POINT_CONSTANT

namespace detail {

#define QLCPU_ENTRY_POINT_ADDRESS(name, slot, result, parameters) &kEntry##name,
inline constexpr const EntryPoint* kListed[] = {QLCODEGEN_ENTRY_POINTS(QLCPU_ENTRY_POINT_ADDRESS)};
#undef QLCPU_ENTRY_POINT_ADDRESS

constexpr std::size_t CountCached() {
    std::size_t count = 0;
    for (const EntryPoint* entry : kListed) count += entry->position >= 0;
    return count;
}

constexpr std::array<const EntryPoint*, CountCached()> Cached() {
    std::array<const EntryPoint*, CountCached()> cached{};
    std::size_t next = 0;
    for (const EntryPoint* entry : kListed) {
        if (entry->position >= 0) cached[next++] = entry;
    }
    return cached;
}

} // namespace detail

// Every entry point the bridge may bind, in the order of the list.
inline constexpr std::array<const EntryPoint*, detail::CountCached()> kEntryPoints =
    detail::Cached();

// Looked up once per library, outside the cache.
inline constexpr const char* kObjectNewName = kEntryObjectNew.name;
inline constexpr const char* kObjectDeleteName = kEntryObjectDelete.name;

} // namespace ql::codegen

#endif
