#pragma once
// The component on a town page object that runs its cell's asynchronous art load: the cells are plain
// objects, and a load's routine ends with the page it fills. One load at a time; `Drop` (a cleared or
// destroyed cell) makes the running load's result be dropped when it arrives. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "platform/engine/mono_behaviour.h"
#include "platform/engine/prefab.h"
#include "platform/engine/routine.h"
#include "towns/TownItem.h"

namespace NV::GameLobby::detail {

class TownPageAgent : public engine::MonoBehaviour {
 public:
  using Done = std::function<void(std::shared_ptr<engine::Prefab> prefab)>;

  std::string_view TypeName() const override { return "TownPageAgent"; }

  // Waits for `load` and hands its prefab (null when it has none) to `done`, unless dropped first.
  void Await(std::shared_ptr<TownItem::AssetLoad> load, Done done) {
    loading_ = true;
    done_ = std::move(done);
    StartCoroutine(Run(std::move(load), generation_));
  }
  void Drop() {
    ++generation_;
    loading_ = false;
    done_ = nullptr;
  }
  bool loading() const { return loading_; }

 private:
  engine::Routine Run(std::shared_ptr<TownItem::AssetLoad> load, std::uint64_t generation) {
    co_await load;
    if (generation != generation_) co_return;
    loading_ = false;
    Done done = std::move(done_);
    done_ = nullptr;
    if (done) done(load->GetAsset<engine::Prefab>());
  }

  std::uint64_t generation_ = 0;
  bool loading_ = false;
  Done done_;
};

}  // namespace NV::GameLobby::detail
