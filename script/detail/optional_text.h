#pragma once
// A text field of a scene document that may be absent, as distinct from empty: the scene-placed script
// component's `IL_TYPE` and `IL_GUID` are honoured only when present, and an empty text counts as
// present. Absent is written as JSON null, so a copy of a live object keeps the difference.
#include <optional>
#include <string>

#include "platform/engine/serialization.h"

namespace NV::Plugin::IL::detail {

struct OptionalText {
  std::optional<std::string> value;
};

}  // namespace NV::Plugin::IL::detail

namespace engine {

template <>
struct FieldCodec<NV::Plugin::IL::detail::OptionalText> {
  static bool Read(const nlohmann::json& in, NV::Plugin::IL::detail::OptionalText& out, ReadContext& ctx) {
    if (in.is_null()) {
      out.value.reset();
      return true;
    }
    std::string text;
    if (!FieldCodec<std::string>::Read(in, text, ctx)) return false;
    out.value = std::move(text);
    return true;
  }
  static nlohmann::json Write(const NV::Plugin::IL::detail::OptionalText& v, WriteContext&) {
    return v.value ? nlohmann::json(*v.value) : nlohmann::json(nullptr);
  }
};

}  // namespace engine
