/*
 * Renders a message signature as text, as quoted in the error for a listener whose argument types
 * differ from its name's.
 */
#include "core/MsgHandler.h"

namespace NV::Game::Core {

namespace {

const char* KindName(MsgArgKind kind) {
  switch (kind) {
    case MsgArgKind::Bool:
      return "Bool";
    case MsgArgKind::Int32:
      return "Int32";
    case MsgArgKind::Int64:
      return "Int64";
    case MsgArgKind::Float:
      return "Float";
    case MsgArgKind::Double:
      return "Double";
    case MsgArgKind::Text:
      return "Text";
    case MsgArgKind::Object:
      return "Object";
  }
  return "?";
}

}  // namespace

std::string MsgSignature::ToString() const {
  std::string text = "(";
  for (std::size_t i = 0; i < count_; ++i) {
    if (i > 0) text += ", ";
    text += KindName(args_[i].kind);
    // The kind alone cannot tell two Object arguments apart, so the type name follows: "(Object A,
    // Bool)". No arguments give "()".
    if (args_[i].kind == MsgArgKind::Object) {
      text += ' ';
      text += args_[i].objectType;
    }
  }
  text += ')';
  return text;
}

}  // namespace NV::Game::Core
