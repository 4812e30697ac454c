// A crash of the script runtime: its report reaches the log, and no report file is left in the folder the
// program runs in.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/interp/runtime.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kFolderVariable = "LOBBY_CRASH_REPORT_TEST_DIR";

// Run in a fresh process: starts the runtime in the folder the test names, then aborts in native code, which
// the runtime reports as a crash.
[[noreturn]] void CrashInFolder() {
  if (const char* folder = std::getenv(kFolderVariable); !folder || ::chdir(folder) != 0) std::_Exit(3);
  // The runtime writes its crash report to standard output; the test reads the child's error stream.
  if (::dup2(STDERR_FILENO, STDOUT_FILENO) < 0) std::_Exit(4);
  if (!interp::Runtime::Init()) std::_Exit(5);
  std::abort();
  std::_Exit(6);
}

std::vector<std::string> Entries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  return names;
}

}  // namespace

TEST(RuntimeCrashReport, GoesToTheLogAndLeavesNoFileInTheWorkingFolder) {
  // The child is started afresh: the runtime of this process (other cases start it) holds threads a
  // forked copy would not have.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child runs this case again from the start: it takes the folder its parent made.
  const char* inherited = std::getenv(kFolderVariable);
  const fs::path folder =
      inherited ? fs::path(inherited)
                : fs::temp_directory_path() / ("lobby-crash-report-" + std::to_string(::getpid()));
  std::error_code ec;
  if (!inherited) {
    fs::remove_all(folder, ec);
    ASSERT_TRUE(fs::create_directories(folder));
    ASSERT_EQ(::setenv(kFolderVariable, folder.c_str(), 1), 0);
  }

  EXPECT_DEATH(CrashInFolder(), "Got a SIGABRT while executing native code");
  EXPECT_EQ(Entries(folder), std::vector<std::string>{});

  ::unsetenv(kFolderVariable);
  fs::remove_all(folder, ec);
}
