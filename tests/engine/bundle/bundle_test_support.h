#pragma once
// Shared pieces of the asset bundle suites: a fixture that writes bundles into its temporary folder, a
// component that holds assets (so documents can refer to them), and a bounded wait for worker threads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/bundle/asset_bundle.h"
#include "platform/engine/bundle/bundle_writer.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/mono_behaviour.h"
#include "platform/engine/prefab.h"
#include "platform/engine/text_asset.h"
#include "tests/common/engine_fixture.h"

namespace bundle_tests {

// A component with asset fields, registered as "AssetHolder".
class AssetHolder : public engine::MonoBehaviour {
 public:
  std::shared_ptr<engine::TextAsset> text;
  std::shared_ptr<engine::Prefab> prefab;
  static void Fields(engine::FieldList<AssetHolder>& f) {
    f("text", &AssetHolder::text);
    f("prefab", &AssetHolder::prefab);
  }
};

// A prefab document of one object named `name` carrying an AssetHolder with `fields` (JSON text).
inline std::string HolderPrefab(const std::string& name, const std::string& fields = "{}") {
  return R"({"objects": [{"name": ")" + name + R"(", "components": [{"type": "AssetHolder", "fields": )" +
         fields + "}]}]}";
}

class BundleTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_TRUE(engine::ComponentRegistry::Register<AssetHolder>("AssetHolder"));
  }

  // Writes `writer`'s bundle to tempDir()/name and returns the path.
  std::string WriteBundle(const engine::BundleWriter& writer, const std::string& name) {
    const auto file = tempDir() / name;
    std::string error;
    EXPECT_TRUE(writer.WriteToFile(file, &error)) << error;
    return file.string();
  }
  std::string WriteRaw(const std::string& bytes, const std::string& name) {
    const auto file = tempDir() / name;
    std::ofstream(file, std::ios::binary) << bytes;
    return file.string();
  }

  // Steps frames until `done` holds (a worker thread finishing), at most `max_frames`. Yields between
  // frames so that the worker gets the processor; never sleeps.
  bool StepUntil(const std::function<bool()>& done, int max_frames = 200000) {
    for (int i = 0; i < max_frames; ++i) {
      if (done()) return true;
      Step();
      std::this_thread::yield();
    }
    return done();
  }
};

}  // namespace bundle_tests
