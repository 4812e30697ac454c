#pragma once
// A multicast event with subscription tokens. Handlers run in subscription order; a handler added or
// removed while the event is being raised takes effect from the next raise on.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <typename... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;
  using Token = std::uint64_t;

  Token Subscribe(Handler h) {
    const Token t = ++last_token_;
    handlers_.push_back({t, std::move(h)});
    return t;
  }
  // Returns whether the token was subscribed.
  bool Unsubscribe(Token t) {
    for (auto it = handlers_.begin(); it != handlers_.end(); ++it) {
      if (it->token == t) {
        handlers_.erase(it);
        return true;
      }
    }
    return false;
  }
  void Invoke(Args... args) const {
    const auto snapshot = handlers_;
    for (const auto& e : snapshot) e.fn(args...);
  }
  bool empty() const { return handlers_.empty(); }
  std::size_t size() const { return handlers_.size(); }
  void Clear() { handlers_.clear(); }

 private:
  struct Entry {
    Token token;
    Handler fn;
  };
  std::vector<Entry> handlers_;
  Token last_token_ = 0;
};

}  // namespace engine
