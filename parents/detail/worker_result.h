#pragma once
// Work on a worker thread whose result is handed back to the main thread, to an owner that may be gone
// by then. The hand-back holds the owner only weakly: when the owner has been destroyed (a panel closed
// during the work) the result is dropped, and nothing of the owner is touched from the worker.
//
// The worker gets only what the caller copies into `work`; it must touch files only, never the engine.
// Running workers are joined when the process ends. Main thread.
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace NV::GameLobby::detail {

// Runs `work` on a new thread. Its result, or nothing when it threw (the reason logged as a warning
// under `tag`), reaches `deliver` on the main thread in a later frame's async-work step, unless `owner`
// has expired by then. When no thread can be made the outcome is nothing, delivered the same way.
void RunOnWorker(std::function<std::string()> work, std::weak_ptr<void> owner,
                 std::function<void(std::optional<std::string>)> deliver, std::string tag);

}  // namespace NV::GameLobby::detail
