/*
 * Translates Mono types into message-bus argument types and keeps one shared signature for each
 * distinct argument list. ToMsgArg is run on each parameter first, and the resulting list goes to
 * InternMsgSignature. Both the object names and the signatures live in function-level statics, so
 * the views and references handed out stay usable after the call.
 */
#include "script/detail/msg_signatures.h"

#include <map>
#include <memory>
#include <set>

#include <mono/metadata/class.h>
#include <mono/metadata/metadata.h>
#include <mono/utils/mono-publib.h>

#include "platform/interp/invoke.h"

namespace NV::Plugin::IL::detail {
namespace {

using NV::Game::Core::MsgArgKind;
using NV::Game::Core::MsgArgType;
using NV::Game::Core::MsgSignature;

// Object type names of classes without a row; a set node never moves, so views into it stay valid.
std::string_view InternName(std::string name) {
  static std::set<std::string, std::less<>> names;
  return *names.insert(std::move(name)).first;
}

// The full name with type arguments ("System.Collections.Generic.List<System.Int32>"): two instances of
// one generic class are different message types.
std::string TypeName(MonoType* type) {
  // Mono allocates this string, so it is copied and then released with mono_free.
  char* raw = mono_type_get_name(type);
  std::string name = raw ? raw : "";
  mono_free(raw);
  return name;
}

// A signature is built from at most four arguments; callers must keep to that limit, as the
// default case reads only the first four.
MsgSignature Make(std::span<const ScriptMsgArg> a) {
  switch (a.size()) {
    case 0:
      return {};
    case 1:
      return {a[0].type};
    case 2:
      return {a[0].type, a[1].type};
    case 3:
      return {a[0].type, a[1].type, a[2].type};
    default:
      return {a[0].type, a[1].type, a[2].type, a[3].type};
  }
}

}  // namespace

bool ToMsgArg(MonoType* type, ScriptMsgArg& out, std::string& error) {
  out = {};
  out.klass = mono_class_from_mono_type(type);
  switch (mono_type_get_type(type)) {
    case MONO_TYPE_BOOLEAN:
      out.type = {MsgArgKind::Bool, {}};
      return true;
    case MONO_TYPE_I4:
      out.type = {MsgArgKind::Int32, {}};
      return true;
    case MONO_TYPE_I8:
      out.type = {MsgArgKind::Int64, {}};
      return true;
    case MONO_TYPE_R4:
      out.type = {MsgArgKind::Float, {}};
      return true;
    case MONO_TYPE_R8:
      out.type = {MsgArgKind::Double, {}};
      return true;
    case MONO_TYPE_STRING:
      out.type = {MsgArgKind::Text, {}};
      return true;
    case MONO_TYPE_CLASS:
    case MONO_TYPE_OBJECT:
    case MONO_TYPE_SZARRAY:
    case MONO_TYPE_ARRAY:
    case MONO_TYPE_GENERICINST:
      // A generic instance can also be a struct, such as KeyValuePair<int, string>, so the type
      // code alone does not prove a class; value types leave the switch and get the error below.
      if (!out.klass || mono_class_is_valuetype(out.klass)) break;
      out.row = MsgObjectTypes::Find(interp::ClassName(out.klass));
      out.type = {MsgArgKind::Object, out.row ? out.row->bus_name : InternName(TypeName(type))};
      return true;
    default:
      break;
  }
  error = "a message argument cannot be a " + TypeName(type) +
          " (bool, int, long, float, double, string or a class)";
  return false;
}

const MsgSignature& InternMsgSignature(std::span<const ScriptMsgArg> args) {
  static std::map<std::string, std::unique_ptr<MsgSignature>, std::less<>> signatures;
  MsgSignature signature = Make(args);
  // The signature's text is the key. A first use creates an empty slot, filled just below; later
  // calls with the same types find it and return the same object.
  auto& slot = signatures[signature.ToString()];
  if (!slot) slot = std::make_unique<MsgSignature>(signature);
  return *slot;
}

}  // namespace NV::Plugin::IL::detail
