#pragma once
// Text between C++ (UTF-8) and the runtime (UTF-16 strings).
#include <string>
#include <string_view>

#include <mono/metadata/object.h>

namespace interp {

// The string's text as UTF-8; empty for null.
std::string ToUtf8(MonoString* text);
// A new managed string in the current domain.
MonoString* NewString(std::string_view text);

}  // namespace interp
