#pragma once
// Component lookups by type without a type search per call. Every component gets, when it is attached,
// a small number for its dynamic type; each type asked for (a class, a base, an interface a component
// also implements) keeps a table from that number to where its part sits inside such an object. The
// first lookup of a pair runs dynamic_cast once and fills the slot; every later one is a load and an
// add. The layout of an object is fixed by its dynamic type, so the offset found once holds for every
// object of that type.
#include <atomic>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

namespace vimo {

class Component;

namespace detail {

// Types numbered beyond this many fall back to dynamic_cast (the game has about a hundred).
inline constexpr uint32_t kComponentTypeSlots = 512;
inline constexpr uint32_t kNoComponentType = ~0u;

// The number of a dynamic type, the same for the whole process; kNoComponentType past the slots.
uint32_t ComponentTypeIndex(const std::type_info& type);

// Per asked-for type: 0 not yet known, 2 not such a type, odd: (offset << 1) | 1. Relaxed atomics:
// two threads that fill a slot at once write the same value.
template <class T>
inline std::atomic<int32_t> gCastSlots[kComponentTypeSlots];

}  // namespace detail

}  // namespace vimo
