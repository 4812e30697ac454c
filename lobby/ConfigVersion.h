#pragma once
// The build's version strings. Start-up sets `app_version` and `resource_version` to the host's app
// version; the town-list request sends `resource_version`, and the town catalogue drops towns that need a
// newer one. Main thread only.
#include <string>

namespace NV::GameLobby::Config {

struct Version {
  // The version this build was made as, before the host has said otherwise.
  static constexpr const char* kBuildVersion = "2.12.8";

  static inline std::string resource_version{kBuildVersion};
  static inline std::string app_version{kBuildVersion};
  static inline std::string sub_version{"0"};
};

}  // namespace NV::GameLobby::Config
