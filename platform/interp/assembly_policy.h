#pragma once
// What an assembly may ask of the runtime before it is loaded.
//
// Downloaded code runs, which is the point; what it must not do is reach past the runtime: call native
// libraries, load other modules or files, bind to assemblies outside the given set, or declare calls
// into the host (which bind by name to whatever the process registered, the runtime's own included).
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace interp {

struct AssemblyPolicy {
  // Names of the assemblies a checked image may reference (exact spelling).
  std::vector<std::string> allowed_references{};
  // Whether the image may declare internal calls: true only for the host's own API assembly.
  bool allow_internal_calls = false;
};

// Empty when `image` is well formed and keeps to `policy`; otherwise the reason it is refused, naming the
// offending import.
std::string CheckAssembly(std::span<const std::uint8_t> image, const AssemblyPolicy& policy);

}  // namespace interp
