#pragma once
// Message-bus signatures made from script argument types, kept for the life of the process (a signature
// must outlive every handler that names it, and scripts use few distinct ones).
#include <span>
#include <string>

#include <mono/metadata/object.h>

#include "core/MsgHandler.h"
#include "script/MsgObjectTypes.h"

namespace NV::Plugin::IL::detail {

// One script argument type on the bus; `row` is set for an Object that stands for an engine type.
struct ScriptMsgArg {
  NV::Game::Core::MsgArgType type{};
  MonoClass* klass = nullptr;
  const MsgObjectTypes::Row* row = nullptr;
};

// The bus type of a script type: bool, int, long, float, double, string, or a class. False with `error`
// for any other type (a struct, an enum, char, ...).
bool ToMsgArg(MonoType* type, ScriptMsgArg& out, std::string& error);

// The one signature object of these argument types.
const NV::Game::Core::MsgSignature& InternMsgSignature(std::span<const ScriptMsgArg> args);

}  // namespace NV::Plugin::IL::detail
