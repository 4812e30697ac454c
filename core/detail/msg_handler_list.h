#pragma once
// The shared, immutable handler list of one message name. A trigger holds a reference for as long as it
// runs, so handlers may change the bus meanwhile. The count is not atomic: the bus is main-thread only,
// and a trigger takes and drops one reference.
#include <cstddef>
#include <utility>
#include <vector>

#include "core/MsgHandler.h"

namespace NV::Game::Core::detail {

class MsgHandlerListRef {
 public:
  MsgHandlerListRef() = default;
  // `handlers` holds non-null handlers of one signature; empty gives the empty reference.
  explicit MsgHandlerListRef(std::vector<MsgHandler> handlers) {
    if (!handlers.empty()) node_ = new Node{1, handlers.front().Signature(), std::move(handlers)};
  }
  MsgHandlerListRef(const MsgHandlerListRef& other) : node_(other.node_) {
    if (node_ != nullptr) ++node_->refs;
  }
  MsgHandlerListRef(MsgHandlerListRef&& other) noexcept : node_(std::exchange(other.node_, nullptr)) {}
  MsgHandlerListRef& operator=(MsgHandlerListRef other) noexcept {
    std::swap(node_, other.node_);
    return *this;
  }
  ~MsgHandlerListRef() {
    if (node_ != nullptr && --node_->refs == 0) delete node_;
  }

  bool empty() const { return node_ == nullptr; }
  // Valid while !empty(). The signature belongs to the first handler, which the list keeps alive.
  const std::vector<MsgHandler>& handlers() const { return node_->handlers; }
  const MsgSignature* signature() const { return node_ != nullptr ? node_->signature : nullptr; }

 private:
  struct Node {
    std::size_t refs;
    const MsgSignature* signature;
    const std::vector<MsgHandler> handlers;
  };
  Node* node_ = nullptr;
};

}  // namespace NV::Game::Core::detail
