#pragma once
// What the lobby's internal calls for town scripts share beyond the script runtime's own support (held
// callbacks in script/HeldCallback.h, assets in script/ScriptAssets.h): managed arrays. Included only by
// lobby/ and its tests.
//
// Main thread only.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <mono/metadata/object.h>

#include "script/HeldCallback.h"
#include "script/ScriptDomain.h"

namespace NV::GameLobby::script_calls {

using NV::Plugin::IL::HeldCallback;
using NV::Plugin::IL::TextArg;
using Held = std::shared_ptr<HeldCallback>;

// Managed arrays in `domain`.
MonoArray* NewStringArray(NV::Plugin::IL::ScriptDomain& domain, const std::vector<std::string>& texts);
MonoArray* NewByteArray(NV::Plugin::IL::ScriptDomain& domain, std::span<const std::uint8_t> bytes);
// A string[]'s texts (null elements as empty texts); empty for null.
std::vector<std::string> Texts(MonoArray* array);
// A byte[]'s bytes, valid while the array is; empty for null.
std::span<const std::uint8_t> Bytes(MonoArray* array);

}  // namespace NV::GameLobby::script_calls
