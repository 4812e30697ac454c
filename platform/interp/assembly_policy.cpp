#include "platform/interp/assembly_policy.h"

#include <algorithm>

#include "platform/interp/metadata_reader.h"

namespace interp {

std::vector<std::string> ListRefusals(std::span<const std::uint8_t> image, const AssemblyPolicy& policy) {
  std::string error;
  auto imports = ReadAssemblyImports(image, error);
  if (!imports) return {"malformed assembly: " + error};
  std::vector<std::string> out;
  for (const std::string& i : imports->pinvoke_imports) out.push_back("it imports native code: " + i);
  for (const std::string& m : imports->pinvoke_methods) out.push_back("it declares a native import: " + m);
  for (const std::string& m : imports->module_refs) out.push_back("it references the module " + m);
  for (const std::string& f : imports->files) out.push_back("it references the file " + f);
  for (const std::string& ref : imports->assembly_refs) {
    const auto& allowed = policy.allowed_references;
    if (std::find(allowed.begin(), allowed.end(), ref) == allowed.end())
      out.push_back("it references the assembly " + ref + ", which is not allowed");
  }
  if (!policy.allow_internal_calls)
    for (const std::string& c : imports->internal_calls) out.push_back("it declares an internal call: " + c);
  for (const std::string& u : imports->unsafe_code) out.push_back("it contains unsafe code: " + u);
  if (!policy.allow_lists.empty()) {
    auto any = [&](auto allows) {
      return std::any_of(policy.allow_lists.begin(), policy.allow_lists.end(), allows);
    };
    for (const std::string& t : imports->type_refs)
      if (!any([&](const AllowList* l) { return l->AllowsType(t); }))
        out.push_back("it refers to the type " + t + ", which is not allowed");
    for (const std::string& m : imports->member_refs)
      if (!any([&](const AllowList* l) { return l->AllowsMember(m); }))
        out.push_back("it refers to " + m + ", which is not allowed");
  }
  return out;
}

std::string CheckAssembly(std::span<const std::uint8_t> image, const AssemblyPolicy& policy) {
  std::vector<std::string> refusals = ListRefusals(image, policy);
  return refusals.empty() ? std::string() : refusals.front();
}

}  // namespace interp
