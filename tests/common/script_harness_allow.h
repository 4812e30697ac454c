#pragma once
// What the fixture towns of the test suites may reference beyond a real town: their harness code
// inspects script objects by reflection, prepares files beside the host's file services and proves that
// work off the main thread is refused by the engine. Real towns never get these lines; the sandbox's own
// tests load towns without them.
#include <string>
#include <vector>

namespace testing_support {

inline const std::vector<std::string> kScriptHarnessAllowed = {
    "System.Reflection.*",
    "System.Type",
    "System.Activator",
    "System.IO.*",
    "System.Threading.ManualResetEventSlim",
    "System.Threading.Tasks.Task::Run",
    "System.Threading.Tasks.Task::Wait",
};

}  // namespace testing_support
