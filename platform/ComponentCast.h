// The type test behind every component lookup (GetComponent, FindAll, the
// layout and draw passes): "is this component a T, and where is its T part?"
// The answer depends only on the component's class, so it is found once per
// class with dynamic_cast and kept in a small table per T and thread; later
// lookups cost a table probe instead of a walk over the class's bases (which
// compares type names). The result is always the one dynamic_cast gives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace platform {

class Component;

namespace detail {

// Pointer adjustments from a Component to one target type, by concrete class.
class CastTable {
public:
    static constexpr std::ptrdiff_t kNone = PTRDIFF_MIN;

    // The adjustment for `type`, or `compute()` stored for next time.
    template <class Compute>
    std::ptrdiff_t Find(const std::type_info* type, Compute&& compute) {
        if (!slots_.empty()) {
            for (std::size_t i = Hash(type) & mask_;; i = (i + 1) & mask_) {
                const Slot& s = slots_[i];
                if (s.type == type) return s.offset;
                if (s.type == nullptr) break;
            }
        }
        std::ptrdiff_t offset = compute();
        Insert(type, offset);
        return offset;
    }

private:
    struct Slot {
        const std::type_info* type = nullptr;
        std::ptrdiff_t offset = 0;
    };
    static std::size_t Hash(const std::type_info* type) {
        auto v = reinterpret_cast<std::uintptr_t>(type);
        return static_cast<std::size_t>((v >> 4) ^ (v >> 12));
    }
    void Insert(const std::type_info* type, std::ptrdiff_t offset) {
        if ((used_ + 1) * 2 > slots_.size()) {
            std::vector<Slot> old = std::move(slots_);
            slots_.assign(old.empty() ? 16 : old.size() * 2, Slot{});
            mask_ = slots_.size() - 1;
            used_ = 0;
            for (const Slot& s : old)
                if (s.type) Place(s);
        }
        Place(Slot{type, offset});
    }
    void Place(const Slot& slot) {
        std::size_t i = Hash(slot.type) & mask_;
        while (slots_[i].type != nullptr) i = (i + 1) & mask_;
        slots_[i] = slot;
        ++used_;
    }
    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
    std::size_t used_ = 0;
};

// dynamic_cast<T*>(c), answered from the class's table.
template <class T, class C>
T* ComponentAs(const C* from) {
    if (from == nullptr) return nullptr;
    auto* c = const_cast<C*>(from);
    static thread_local CastTable table;
    const std::ptrdiff_t offset = table.Find(&typeid(*c), [c] {
        T* t = dynamic_cast<T*>(c);
        return t ? reinterpret_cast<const char*>(t) - reinterpret_cast<const char*>(c) : CastTable::kNone;
    });
    if (offset == CastTable::kNone) return nullptr;
    return reinterpret_cast<T*>(reinterpret_cast<char*>(c) + offset);
}

}  // namespace detail
}  // namespace platform
