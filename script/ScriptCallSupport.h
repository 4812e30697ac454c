#pragma once
// The front door for folders that offer internal calls to town scripts (see ScriptBindings::Offer): the
// shield every call runs behind (main-thread check, C++ exceptions turned into managed ones), the managed
// exceptions a call raises, the calling script's domain, and the lookups from instance ids to engine
// objects. Strings cross with interp::ToUtf8 / interp::NewString (platform/interp/text.h); engine objects
// go out to scripts through the domain's object table (ScriptDomain::objects().ToManaged).
//
// A table row reads {"Namespace.Type::Method", NV::Plugin::IL::detail::Bind<&MyCall>()}.
#include "script/ScriptDomain.h"
#include "script/detail/icall_support.h"
