/*
 * Reads what an assembly's metadata imports and references, and returns the first forbidden item
 * as a readable reason, or "" when there is none.
 */
#include "platform/interp/assembly_policy.h"

#include <algorithm>

#include "platform/interp/metadata_reader.h"

namespace interp {

std::string CheckAssembly(std::span<const std::uint8_t> image, const AssemblyPolicy& policy) {
  std::string error;
  // A null result means the metadata could not be read, which is itself a refusal.
  auto imports = ReadAssemblyImports(image, error);
  if (!imports) return "malformed assembly: " + error;
  // Native imports, modules and files are refused whatever the policy says.
  if (!imports->pinvoke_imports.empty()) return "it imports native code: " + imports->pinvoke_imports.front();
  if (!imports->pinvoke_methods.empty())
    return "it declares a native import: " + imports->pinvoke_methods.front();
  if (!imports->module_refs.empty()) return "it references the module " + imports->module_refs.front();
  if (!imports->files.empty()) return "it references the file " + imports->files.front();
  for (const std::string& ref : imports->assembly_refs) {
    const auto& allowed = policy.allowed_references;
    // Names must match exactly, so an empty list refuses every reference.
    if (std::find(allowed.begin(), allowed.end(), ref) == allowed.end())
      return "it references the assembly " + ref + ", which is not allowed";
  }
  if (!policy.allow_internal_calls && !imports->internal_calls.empty())
    return "it declares an internal call: " + imports->internal_calls.front();
  return {};
}

}  // namespace interp
