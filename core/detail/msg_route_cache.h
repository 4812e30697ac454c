#pragma once
// A direct-mapped memo in front of the router: the slot chosen by a name's hash remembers the router entry
// last found for it, so a trigger of a hot name costs one hash and one comparison instead of a full table
// lookup. Router entries are nodes that never move while they exist, so only removing a name can make a
// slot stale: the bus clears the memo whenever it removes one.
#include <array>
#include <cstddef>
#include <string_view>

#include "core/detail/msg_name_hash.h"

namespace NV::Game::Core::detail {

template <class Entry>  // the router's value_type: pair of name and handler set
class MsgRouteCache {
 public:
  // The remembered entry for `name` with hash `hash`, or null.
  Entry* Find(std::string_view name, std::size_t hash) const {
    const Slot& slot = slots_[hash & (kSlots - 1)];
    if (slot.entry != nullptr && slot.hash == hash && MsgNameEqual{}(slot.entry->first, name))
      return slot.entry;
    return nullptr;
  }
  void Remember(std::size_t hash, Entry* entry) { slots_[hash & (kSlots - 1)] = Slot{hash, entry}; }
  void Clear() { slots_.fill(Slot{}); }

 private:
  static constexpr std::size_t kSlots = 64;
  struct Slot {
    std::size_t hash = 0;
    Entry* entry = nullptr;
  };
  std::array<Slot, kSlots> slots_{};
};

}  // namespace NV::Game::Core::detail
