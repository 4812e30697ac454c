#pragma once
// Shared pieces of the companion suites: a fresh model per test on the manual clock, scripted random
// draws, and town lists made from codes.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "companion/CompanionManager.h"
#include "framework/SingletonManager.h"
#include "platform/savestore/save_store.h"
#include "tests/common/engine_fixture.h"
#include "towns/TownItem.h"

namespace companion_test {

// Draws handed out in order; every request is recorded with its range. Running out is a test failure
// (and answers the lower bound).
class ScriptedDraws {
 public:
  struct Request {
    std::int32_t min = 0;
    std::int32_t max = 0;
    friend bool operator==(const Request&, const Request&) = default;
  };

  void Push(std::vector<std::int32_t> values) {
    for (std::int32_t v : values) values_.push_back(v);
  }
  NV::GameLobby::CompanionManager::RandomSource Source() {
    return [this](std::int32_t min, std::int32_t max) {
      requests_.push_back({min, max});
      if (values_.empty()) {
        ADD_FAILURE() << "an unexpected draw in [" << min << ", " << max << "]";
        return min;
      }
      const std::int32_t v = values_.front();
      values_.pop_front();
      EXPECT_GE(v, min);
      EXPECT_LE(v, max);
      return v;
    };
  }
  const std::vector<Request>& requests() const { return requests_; }
  std::size_t left() const { return values_.size(); }

 private:
  std::deque<std::int32_t> values_;
  std::vector<Request> requests_;
};

inline std::shared_ptr<NV::GameLobby::TownItem> Town(const std::string& code,
                                                     std::int32_t type = NV::GameLobby::TownItem::kTown) {
  auto item = std::make_shared<NV::GameLobby::TownItem>();
  item->game_code = code;
  item->item_type = type;
  return item;
}

inline std::vector<std::shared_ptr<NV::GameLobby::TownItem>> Towns(const std::vector<std::string>& codes) {
  std::vector<std::shared_ptr<NV::GameLobby::TownItem>> items;
  for (const std::string& code : codes) items.push_back(Town(code));
  return items;
}

class CompanionTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RLFramework::SingletonManager::ReleaseAllSingleton();
    savestore::DiscardAllCachedFiles();
    // Game time starts with the second frame (the first has no delta).
    Step();
  }
  void TearDown() override {
    RLFramework::SingletonManager::ReleaseAllSingleton();
    savestore::DiscardAllCachedFiles();
    EngineTest::TearDown();
  }

  NV::GameLobby::CompanionManager& Model() { return NV::GameLobby::CompanionManager::Instance(); }
  // The model with scripted draws.
  NV::GameLobby::CompanionManager& Scripted() {
    Model().SetRandomSource(draws.Source());
    return Model();
  }
  // What the end of the process and a new start do: the model goes, the store forgets what it holds.
  void Restart() {
    RLFramework::SingletonManager::ReleaseAllSingleton();
    savestore::DiscardAllCachedFiles();
  }

  ScriptedDraws draws;
};

}  // namespace companion_test
