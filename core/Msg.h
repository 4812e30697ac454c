#pragma once
// The process-wide message bus shared by the lobby and the running town's scripts. A message is named by
// text; each name holds an ordered set of handlers that all take the same arguments. Handlers run at once,
// in the order they were added, each shielded from the others' failures.
//
// Main thread only; nothing is locked.
#include <cstddef>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/MsgHandler.h"
#include "core/detail/msg_handler_list.h"
#include "core/detail/msg_name_hash.h"
#include "core/detail/msg_route_cache.h"

namespace NV::Game::Core {

// Adding a handler whose signature differs from the one its name already has.
class MsgSignatureError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// The handlers of one name, in the order added. All share one signature, fixed by the first handler.
// Immutable once shared: the bus replaces the list on every change, so a trigger runs over the list it
// started with.
class MsgHandlerSet {
 public:
  bool empty() const { return list_.empty(); }
  std::size_t size() const { return list_.empty() ? 0 : list_.handlers().size(); }
  std::span<const MsgHandler> Handlers() const {
    return list_.empty() ? std::span<const MsgHandler>() : std::span<const MsgHandler>(list_.handlers());
  }
  // Null while the set is empty.
  const MsgSignature* Signature() const { return list_.signature(); }

 private:
  friend class Msg;
  detail::MsgHandlerListRef list_;
};

using MsgRouter = std::unordered_map<std::string, MsgHandlerSet, detail::MsgNameHash, detail::MsgNameEqual>;

class Msg {
 public:
  // The one bus of the process, created on first use. The lobby and town scripts always use this one;
  // a separately constructed bus is for tests and tools.
  static Msg& getInstance();

  Msg() = default;
  Msg(const Msg&) = delete;
  Msg& operator=(const Msg&) = delete;

  // Appends `handler` to the name's set, inserting the name when absent. The same handler may be added
  // more than once and then runs once per addition. The null handler adds nothing but leaves the name
  // present. Throws MsgSignatureError, changing nothing, when the set is not empty and its signature
  // differs from the handler's.
  void AddMsgListener(std::string_view name, const MsgHandler& handler);

  // Removes the last occurrence of `handler` from the name's set, then the name itself when its set is
  // empty. Does nothing when the name is absent or its non-empty set has another signature.
  void RemoveMsgListener(std::string_view name, const MsgHandler& handler);

  // Calls every handler of the name with `args` (zero to four: bool, 32/64-bit signed integers, float,
  // double, text, or a non-const T*). Runs over the handlers present when the trigger starts. Calls
  // nothing when the name is absent, has no handler, or has a signature other than the arguments'. An
  // exception thrown by a handler is dropped, silently, and the next handler runs.
  template <class... A>
  void TriggerMsg(std::string_view name, const A&... args) {
    static_assert(sizeof...(A) <= MsgSignature::kMaxArgs, "a message takes at most four arguments");
    Dispatch(name, detail::ToStoredMsgArg(args)...);
  }

  // The same with arguments already in bus form (see MsgArgs): how a town's script runtime triggers a
  // message for a script, with a signature it built from the script's argument types.
  void TriggerMsgArgs(std::string_view name, const MsgArgs& args) { Run(name, args); }

  bool ContainsMsg(std::string_view name) const { return m_theRouter.find(name) != m_theRouter.end(); }

  // Cleanup leaves the name and its handlers in place from now on; there is no way back.
  void MarkAsPermanent(std::string_view name) { m_permanentEvents.emplace_back(name); }

  // Removes every name, with its handlers, that is not marked permanent.
  void Cleanup();

  // Drops every handler added by `origin` from every name, permanent ones included, and removes each name
  // whose set this empties. A town's script runtime calls it before its domain goes, so that no handler
  // into an unloaded domain stays callable.
  void RemoveHandlersOfOrigin(MsgOrigin origin);

  const MsgRouter& TheRouter() const { return m_theRouter; }

 private:
  template <class... S>
  void Dispatch(std::string_view name, const S&... stored) {
    Run(name, MsgArgs{&MsgSignature::Of<S...>(), {static_cast<const void*>(&stored)...}});
  }
  void Run(std::string_view name, const MsgArgs& args);
  // Every removal of a name goes through here, keeping the route cache sound.
  MsgRouter::iterator EraseName(MsgRouter::const_iterator it);

  MsgRouter m_theRouter;
  std::vector<std::string> m_permanentEvents;
  detail::MsgRouteCache<MsgRouter::value_type> m_routeCache;
};

}  // namespace NV::Game::Core
