/*
 * Names the runtime's exception base class as this adaptor's only base.
 */
#include "script/ExceptionAdapter.h"

#include "script/detail/name_table.h"

namespace NV::Plugin::IL {

std::vector<std::string_view> ExceptionAdapter::BaseCLRTypes() const {
  return {names::kException};
}

}  // namespace NV::Plugin::IL
