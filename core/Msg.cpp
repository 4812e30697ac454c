/*
 * Keeps a table from message name to handler list and runs the matching list on a trigger. Adding
 * and removing swap in a newly built list, so a trigger under way keeps the one it took. Triggers
 * reach table entries through a cache of pointers, so erasing a name must also clear that cache.
 */
#include "core/Msg.h"

#include <algorithm>
#include <iterator>
#include <span>
#include <vector>

namespace NV::Game::Core {

namespace {

// Equal addresses settle it at once; signatures built separately, such as a script runtime's, need
// the comparison by value.
bool SameSignature(const MsgSignature& a, const MsgSignature& b) {
  return &a == &b || a == b;
}

}  // namespace

Msg& Msg::getInstance() {
  static Msg instance;
  return instance;
}

void Msg::AddMsgListener(std::string_view name, const MsgHandler& handler) {
  auto it = m_theRouter.find(name);
  if (it != m_theRouter.end()) {
    const MsgSignature* current = it->second.Signature();
    // A name present without handlers has no signature, so it accepts a handler of any signature,
    // which then fixes it.
    if (current != nullptr && handler && !SameSignature(*current, *handler.Signature())) {
      throw MsgSignatureError("Attempting to add listener with inconsistent signature for message " +
                              std::string(name) + ". Current listeners have type " + current->ToString() +
                              " and listener being added has type " + handler.Signature()->ToString());
    }
  } else {
    it = m_theRouter.emplace(std::string(name), MsgHandlerSet{}).first;
  }
  if (!handler) return;

  MsgHandlerSet& set = it->second;
  std::vector<MsgHandler> next;
  next.reserve(set.size() + 1);
  next.assign(set.Handlers().begin(), set.Handlers().end());
  next.push_back(handler);
  set.list_ = detail::MsgHandlerListRef(std::move(next));
}

void Msg::RemoveMsgListener(std::string_view name, const MsgHandler& handler) {
  auto it = m_theRouter.find(name);
  if (it == m_theRouter.end()) return;
  MsgHandlerSet& set = it->second;
  const MsgSignature* current = set.Signature();
  if (current != nullptr && handler && !SameSignature(*current, *handler.Signature())) return;

  const std::span<const MsgHandler> list = set.Handlers();
  // Searching backwards finds the latest addition. Removing A from {A, B, A} stops at distance 3
  // from rend, so index 2 is erased.
  auto last = std::find(list.rbegin(), list.rend(), handler);
  if (last != list.rend()) {
    std::vector<MsgHandler> next(list.begin(), list.end());
    next.erase(next.begin() + (std::distance(last, list.rend()) - 1));
    set.list_ = detail::MsgHandlerListRef(std::move(next));
  }
  // Also reached when nothing matched, so a name that held no handlers is erased too.
  if (set.empty()) EraseName(it);
}

void Msg::Cleanup() {
  // Names are copied out first, because erasing inside the loop would invalidate its iterator.
  std::vector<std::string> doomed;
  for (const auto& [name, set] : m_theRouter) {
    if (std::find(m_permanentEvents.begin(), m_permanentEvents.end(), name) == m_permanentEvents.end()) {
      doomed.push_back(name);
    }
  }
  for (const std::string& name : doomed) EraseName(m_theRouter.find(name));
}

void Msg::RemoveHandlersOfOrigin(MsgOrigin origin) {
  for (auto it = m_theRouter.begin(); it != m_theRouter.end();) {
    MsgHandlerSet& set = it->second;
    const auto ofOrigin = [origin](const MsgHandler& h) { return h.Origin() == origin; };
    const std::span<const MsgHandler> list = set.Handlers();
    if (std::none_of(list.begin(), list.end(), ofOrigin)) {
      ++it;
      continue;
    }
    std::vector<MsgHandler> next;
    std::remove_copy_if(list.begin(), list.end(), std::back_inserter(next), ofOrigin);
    if (next.empty()) {
      it = EraseName(it);
    } else {
      set.list_ = detail::MsgHandlerListRef(std::move(next));
      ++it;
    }
  }
}

MsgRouter::iterator Msg::EraseName(MsgRouter::const_iterator it) {
  // Cached pointers lead into the table and would dangle after the erase. Insertions and rehashing
  // keep element addresses, so they need no clearing.
  m_routeCache.Clear();
  return m_theRouter.erase(it);
}

void Msg::Run(std::string_view name, const MsgArgs& args) {
  const std::size_t hash = detail::MsgNameHash{}(name);
  MsgRouter::value_type* entry = m_routeCache.Find(name, hash);
  if (entry == nullptr) {
    auto it = m_theRouter.find(name);
    if (it == m_theRouter.end()) return;
    entry = &*it;
    m_routeCache.Remember(hash, entry);
  }
  if (entry->second.empty()) return;
  // The handlers may change the bus, this name included; the snapshot keeps this trigger's list alive.
  const detail::MsgHandlerListRef snapshot = entry->second.list_;
  // Handlers read values through untyped pointers, so a mismatch must stop here: an Int32 argument
  // never reaches an Int64 handler.
  if (!SameSignature(*snapshot.signature(), *args.signature)) return;
  // A handler may erase this name, so `entry` must not be used from here on. A handler removed
  // during the loop still gets this message.
  for (const MsgHandler& handler : snapshot.handlers()) {
    try {
      handler.Invoke(args);
    } catch (...) {
      // A failing handler must not stop the others nor reach whoever triggered the message.
    }
  }
}

}  // namespace NV::Game::Core
