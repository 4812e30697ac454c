#pragma once
// Scans of the two kinds of untrusted byte runs in an assembly that say what its code does: signature
// blobs (the types of fields, parameters, locals and generic arguments) and method bodies (the IL). Both
// walk the bytes exactly as the runtime decodes them, so an operand byte is never taken for an opcode or
// an element type. Internal to the metadata reader.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/interp/detail/byte_view.h"

namespace interp::detail {

// What a scan found. `error` is set when the bytes do not decode; `unsafe` names the first construct that
// only unverifiable code uses ("a pointer type", "the calli instruction", ...), empty when none.
struct ScanResult {
  std::string error{};
  std::string unsafe{};
};

// A signature blob (field, method, property, local variables or method instantiation).
ScanResult ScanSignature(ByteView blob);
// A TypeSpec blob: one type.
ScanResult ScanTypeSpec(ByteView blob);

// The IL of one method body (its code bytes, without header or exception sections).
ScanResult ScanIl(ByteView code);

// Reads a compressed unsigned integer at `pos` (advanced past it); nullopt when truncated or malformed.
std::optional<std::uint32_t> ReadCompressed(const ByteView& bytes, std::uint64_t& pos);

}  // namespace interp::detail
