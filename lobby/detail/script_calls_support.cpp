/*
 * Moves string and byte arrays between native code and a script domain, copying in each case
 * except Bytes, which returns a view into the managed array itself.
 */
#include "lobby/detail/script_calls_support.h"

#include <cstring>

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>

#include "platform/interp/current_domain.h"
#include "platform/interp/text.h"

namespace NV::GameLobby::script_calls {

using NV::Plugin::IL::ScriptDomain;

MonoArray* NewStringArray(ScriptDomain& domain, const std::vector<std::string>& texts) {
  // NewString takes no domain, so the target domain is made current before the strings are
  // created.
  interp::SwitchDomain(domain.interp().mono());
  MonoArray* out = mono_array_new(domain.interp().mono(), mono_get_string_class(), texts.size());
  // Testing `out` in the condition skips the loop when the array could not be created, and null is
  // returned.
  for (std::size_t i = 0; out && i < texts.size(); ++i)
    mono_array_setref(out, i, reinterpret_cast<MonoObject*>(interp::NewString(texts[i])));
  return out;
}

MonoArray* NewByteArray(ScriptDomain& domain, std::span<const std::uint8_t> bytes) {
  MonoArray* out = mono_array_new(domain.interp().mono(), mono_get_byte_class(), bytes.size());
  // An empty array has no element 0 to take the address of, so the copy is skipped.
  if (out && !bytes.empty()) std::memcpy(mono_array_addr(out, std::uint8_t, 0), bytes.data(), bytes.size());
  return out;
}

std::vector<std::string> Texts(MonoArray* array) {
  std::vector<std::string> out;
  const std::size_t n = array ? mono_array_length(array) : 0;
  out.reserve(n);
  for (std::size_t i = 0; i < n; ++i) out.push_back(interp::ToUtf8(mono_array_get(array, MonoString*, i)));
  return out;
}

std::span<const std::uint8_t> Bytes(MonoArray* array) {
  if (!array) return {};
  const std::size_t n = mono_array_length(array);
  if (n == 0) return {};
  return {mono_array_addr(array, std::uint8_t, 0), n};
}

}  // namespace NV::GameLobby::script_calls
