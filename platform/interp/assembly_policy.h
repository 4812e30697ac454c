#pragma once
// What an assembly may ask of the runtime before it is loaded.
//
// Downloaded code runs, which is the point; what it must not do is reach past the runtime: call native
// libraries, load other modules or files, bind to assemblies outside the given set, declare calls into
// the host (which bind by name to whatever the process registered, the runtime's own included), use
// unverifiable code, or reach a type or member the allow-list does not name (the file system, reflection,
// assembly loading and the like).
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/interp/allow_list.h"

namespace interp {

struct AssemblyPolicy {
  // Names of the assemblies a checked image may reference (exact spelling).
  std::vector<std::string> allowed_references{};
  // Whether the image may declare internal calls: true only for the host's own API assembly.
  bool allow_internal_calls = false;
  // The types and members the image may reference: a reference passes when any of the lists allows it
  // (each list's refusals bind only that list). Empty checks none (the host's own assemblies). Not owned;
  // they must outlive the check.
  std::vector<const AllowList*> allow_lists{};
};

// Empty when `image` is well formed and keeps to `policy`; otherwise the reason it is refused, naming the
// offending import or reference.
std::string CheckAssembly(std::span<const std::uint8_t> image, const AssemblyPolicy& policy);

// Every reason `image` is refused for, one per offending import, reference or unsafe construct, in the
// order of the metadata; empty when it is accepted. A malformed image gives one reason.
std::vector<std::string> ListRefusals(std::span<const std::uint8_t> image, const AssemblyPolicy& policy);

}  // namespace interp
