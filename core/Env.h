#pragma once
// Where the running town comes from (its server, code and platform folder) and where raw resource files
// fetched by its scripts go. Rewritten by each `ResLoader.Init`. Main thread only.
#include <string>

namespace NV::Game::Core {

class Env {
 public:
  Env() = delete;

  // Base URL of the town's resources (the town's resource base URL once a town is prepared).
  static inline std::string host = "http://127.0.0.1:9089";
  // The town's code; empty until a town is prepared.
  static inline std::string mod;
  // Platform folder name ("android", "ios", "windows").
  static inline std::string target = "windows";
  // Load assets from bundles even in the engine's editor; the player always does.
  static inline bool LOADAB = false;

  // host + "/" + mod + "/" + target. Writing it changes `host` only.
  static std::string HOST() { return host + "/" + mod + "/" + target; }
  static void set_HOST(std::string value) { host = std::move(value); }
  static const std::string& MOD() { return mod; }
  static void set_MOD(std::string value) { mod = std::move(value); }
  static const std::string& TARGET() { return target; }
  static void set_TARGET(std::string value) { target = std::move(value); }

  // The folder of raw resource files, ending in "/": the persistent folder's "data/".
  static std::string RAW_RESFILE_DIR();
};

}  // namespace NV::Game::Core
