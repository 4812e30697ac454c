#pragma once
// Binding the rows of the internal-call table that belong to one registering class.
#include "script/detail/name_table.h"

namespace NV::Plugin::IL::detail {

// Binds every row of `group` (idempotent: a bound name keeps its first function).
void BindCallGroup(names::CallGroup group);

}  // namespace NV::Plugin::IL::detail
