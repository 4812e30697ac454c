#pragma once
// The packaged allow-list of town assemblies (resources/script_allow_list.txt), compiled in.
#include <string_view>

namespace NV::Plugin::IL::detail {

std::string_view PackagedAllowList();

}  // namespace NV::Plugin::IL::detail
