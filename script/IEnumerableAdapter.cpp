/*
 * Names the enumerable sequence interface as this adaptor's only base.
 */
#include "script/IEnumerableAdapter.h"

#include "script/detail/name_table.h"

namespace NV::Plugin::IL {

std::vector<std::string_view> IEnumerableAdapter::BaseCLRTypes() const {
  return {names::kIEnumerable};
}

}  // namespace NV::Plugin::IL
