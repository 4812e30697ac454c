#pragma once
// The managed call stack of the calling thread, for log lines that name where a script was.
#include <functional>
#include <string>

#include <mono/metadata/image.h>

namespace interp {

// One line per managed frame, innermost first: "  at Namespace.Type.Method (int,string) in File.cs:12"
// (the file and line only when the image's symbols were loaded), each line ending in "\n". Runtime
// wrappers are left out, and so are innermost frames whose image `skip_innermost` accepts (the API that
// asked for the stack). Empty outside managed code.
std::string CurrentStackTrace(const std::function<bool(MonoImage*)>& skip_innermost = {});

}  // namespace interp
