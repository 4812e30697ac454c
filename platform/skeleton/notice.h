#pragma once
// A list of listeners for one kind of notice (a track entry's start, an animation event, ...).
//
// Listeners run in the order they were added. A listener removed while the notice is being delivered is
// not called after its removal, even within that delivery; a listener added during a delivery is first
// called by the next one. A listener may remove itself. An exception escaping a listener is written to
// the engine log and the remaining listeners still run. Main thread only.
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/engine/log.h"

namespace skeleton {

class AnimationState;
class SkeletonPlayer;

template <typename... Args>
class Notice {
 public:
  using Listener = std::function<void(Args...)>;
  using Token = std::uint64_t;

  Notice() = default;
  // Listeners belong to one owner: copying a notice would duplicate them.
  Notice(const Notice&) = delete;
  Notice& operator=(const Notice&) = delete;

  // Adds a listener; the token removes it again. A null listener is ignored (token 0).
  Token Add(Listener listener) {
    if (!listener) return 0;
    auto slot = std::make_shared<Slot>();
    slot->token = ++last_token_;
    slot->fn = std::move(listener);
    slots_.push_back(std::move(slot));
    return last_token_;
  }
  // Whether `token` named a listener of this notice.
  bool Remove(Token token) {
    for (auto it = slots_.begin(); it != slots_.end(); ++it) {
      if ((*it)->token == token) {
        (*it)->live = false;
        slots_.erase(it);
        return true;
      }
    }
    return false;
  }
  void Clear() {
    for (auto& s : slots_) s->live = false;
    slots_.clear();
  }
  bool empty() const { return slots_.empty(); }
  std::size_t size() const { return slots_.size(); }

 private:
  friend class AnimationState;
  friend class SkeletonPlayer;

  struct Slot {
    Token token = 0;
    Listener fn{};
    bool live = true;
  };

  // Delivers to the listeners present when the delivery starts. Safe when a listener destroys the
  // notice's owner: the delivery holds what it still has to call.
  void Raise(Args... args) const {
    const auto snapshot = slots_;
    for (const auto& slot : snapshot) {
      if (!slot->live) continue;
      try {
        slot->fn(args...);
      } catch (const std::exception& e) {
        engine::Debug::LogException(e, "skeleton notice listener");
      } catch (...) {
        engine::Debug::LogException("skeleton notice listener threw a non-standard exception", "");
      }
    }
  }

  std::vector<std::shared_ptr<Slot>> slots_;
  Token last_token_ = 0;
};

}  // namespace skeleton
