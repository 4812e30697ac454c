/*
 * Names the interface of async state machines as this adaptor's only base.
 */
#include "script/IAsyncStateMachineAdapter.h"

#include "script/detail/name_table.h"

namespace NV::Plugin::IL {

std::vector<std::string_view> IAsyncStateMachineAdapter::BaseCLRTypes() const {
  return {names::kIAsyncStateMachine};
}

}  // namespace NV::Plugin::IL
