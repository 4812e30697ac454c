#pragma once
// A small reader of ECMA-335 assembly metadata: what an assembly asks of the world outside itself.
//
// It is written for untrusted input (a downloaded town): every offset, size and row count is checked
// against the bytes given, and anything the reader does not understand exactly is an error rather than a
// guess, so that the runtime can never read a layout other than the one that was checked (unknown or
// repeated metadata streams, tables beyond the standard set, sections that do not hold what they claim).
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace interp {

struct AssemblyImports {
  // The assembly's own name; empty for a module without an assembly manifest.
  std::string assembly_name{};
  // Names of the assemblies it references.
  std::vector<std::string> assembly_refs{};
  // Names of the modules it references: native libraries of P/Invoke imports, or other modules.
  std::vector<std::string> module_refs{};
  // Native imports: "library!entry" per import row.
  std::vector<std::string> pinvoke_imports{};
  // Methods marked as native imports ("Namespace.Type::Method").
  std::vector<std::string> pinvoke_methods{};
  // Methods declared as calls into the host ("Namespace.Type::Method"; nested types "Outer/Inner").
  std::vector<std::string> internal_calls{};
  // Files of a multi-file assembly.
  std::vector<std::string> files{};
  // Types it references by name: "Namespace.Type", nested types "Namespace.Outer/Inner". Each once.
  std::vector<std::string> type_refs{};
  // Members of other assemblies it reaches, named as the runtime resolves them: "Namespace.Type::Member"
  // of the referenced type, or of the first referenced base when the reference goes through one of the
  // assembly's own types (which would otherwise hide an inherited member). Each once.
  std::vector<std::string> member_refs{};
  // Unverifiable code, each with where it is: pointer and function pointer types, pinned locals,
  // unmanaged calling conventions, the calli, jmp, localloc, cpblk and initblk instructions, native
  // method bodies and the module's unverifiable-code mark.
  std::vector<std::string> unsafe_code{};
};

// Reads the imports of the PE/CLI image in `image`. Nullopt with `error` set when the bytes are not a
// well-formed image by the reader's strict rules.
std::optional<AssemblyImports> ReadAssemblyImports(std::span<const std::uint8_t> image, std::string& error);

}  // namespace interp
