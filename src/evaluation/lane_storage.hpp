#pragma once
// Storage the AVX2 lanes load and store with aligned instructions: a vector
// whose first element sits on a 32-byte boundary. Sized once, like every
// other buffer of a replication.

#include <cstddef>
#include <new>
#include <vector>

namespace fsb {

inline constexpr std::size_t LANE_ALIGNMENT = 32;

template <class T>
struct lane_aligned_allocator {
    using value_type = T;

    lane_aligned_allocator() = default;
    template <class U>
    lane_aligned_allocator(const lane_aligned_allocator<U>&) {}

    T* allocate(std::size_t count) {
        return static_cast<T*>(::operator new(count * sizeof(T), std::align_val_t(LANE_ALIGNMENT)));
    }
    void deallocate(T* p, std::size_t) { ::operator delete(p, std::align_val_t(LANE_ALIGNMENT)); }

    template <class U>
    bool operator==(const lane_aligned_allocator<U>&) const {
        return true;
    }
};

template <class T>
using lane_vector = std::vector<T, lane_aligned_allocator<T>>;

}  // namespace fsb
