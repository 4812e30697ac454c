/*
 * Copies one group's rows out of the internal-call table, in table order, and registers them as
 * one batch.
 */
#include "script/detail/internal_call_groups.h"

#include <vector>

namespace NV::Plugin::IL::detail {

void BindCallGroup(names::CallGroup group) {
  std::vector<interp::InternalCall> calls;
  for (const names::CallRow& row : names::InternalCallTable())
    if (row.group == group) calls.push_back(row.call);
  interp::InternalCalls::Add(calls);
}

}  // namespace NV::Plugin::IL::detail
