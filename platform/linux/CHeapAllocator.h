// A standard allocator on the C heap (malloc and free).
//
// The registry stand-in keeps the parsed registry file for as long as the
// process runs (platform/linux/RegistryFileCache.h). It lies on the C heap,
// apart from the memory of the module's objects, so that what a CPU object
// allocates through operator new is all released with it.
#ifndef QLCPU_PLATFORM_LINUX_CHEAPALLOCATOR_H
#define QLCPU_PLATFORM_LINUX_CHEAPALLOCATOR_H

#include <cstddef>
#include <cstdlib>
#include <limits>
#include <new>

namespace ql::platform {

template <typename T>
struct CHeapAllocator {
    using value_type = T;

    CHeapAllocator() = default;
    template <typename U>
    CHeapAllocator(const CHeapAllocator<U>&) noexcept {}

    T* allocate(std::size_t count) {
        if (count > std::numeric_limits<std::size_t>::max() / sizeof(T)) throw std::bad_alloc();
        void* memory = std::malloc(count * sizeof(T));
        if (memory == nullptr) throw std::bad_alloc();
        return static_cast<T*>(memory);
    }
    void deallocate(T* memory, std::size_t) noexcept { std::free(memory); }
};

template <typename T, typename U>
bool operator==(const CHeapAllocator<T>&, const CHeapAllocator<U>&) noexcept {
    return true;
}
template <typename T, typename U>
bool operator!=(const CHeapAllocator<T>&, const CHeapAllocator<U>&) noexcept {
    return false;
}

} // namespace ql::platform

#endif
