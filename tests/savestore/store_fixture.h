#pragma once
// A fresh engine with its own folders per test, plus a simulated restart of the process (memory of the
// store dropped, engine started again on the same folders) and raw access to the files on disk.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/savestore/detail/file_io.h"
#include "platform/savestore/save_store.h"
#include "tests/common/engine_fixture.h"

namespace savestore_test {

class StoreTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    savestore::DiscardAllCachedFiles();
  }
  void TearDown() override {
    savestore::detail::SetWriteFaultForTesting(savestore::detail::WriteFault::None);
    savestore::DiscardAllCachedFiles();
    EngineTest::TearDown();
  }

  // What a new process sees: nothing in the store's memory, an engine started again on the same folders.
  void Restart() {
    savestore::DiscardAllCachedFiles();
    engine::EngineSettings settings;
    settings.clock = std::make_shared<engine::ManualClock>();
    settings.persistent_path = persistent().string();
    settings.temporary_path = (tempDir() / "cache").string();
    engine::Engine::Reset(std::move(settings));
  }

  static std::filesystem::path persistent() { return engine::Application::persistentDataPath(); }

  static std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
  }
};

}  // namespace savestore_test
