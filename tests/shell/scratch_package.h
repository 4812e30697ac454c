#pragma once
// A case's own copy of the app's resources, for suites whose cases add templates of their own: suites run
// side by side over the shared build folder, and the copy goes with the case's temporary folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/engine/engine.h"

namespace shell_testing {

// Copies the packaged folder `settings` names (the build's resources beside the working folder when it
// names none) to `tempDir`/package and points `settings` there; a missing folder fails the test.
inline void UseScratchPackage(engine::EngineSettings& settings, const std::filesystem::path& tempDir) {
  namespace fs = std::filesystem;
  const fs::path package = tempDir / "package";
  const fs::path from =
      !settings.packaged_path.empty() ? fs::path(settings.packaged_path) : fs::current_path() / "resources";
  ASSERT_TRUE(fs::is_directory(from)) << "no app resources at " << from;
  fs::copy(from, package, fs::copy_options::recursive);
  settings.packaged_path = package.string();
}

}  // namespace shell_testing
