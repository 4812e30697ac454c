/*
 * Keeps one process-wide table pairing engine type names with managed class names and searches it
 * from either side. The built-in rows are filled in on first use, so they come before every added
 * row.
 */
#include "script/HostTypes.h"

#include <string>
#include <vector>

#include "script/detail/name_table.h"

namespace NV::Plugin::IL {
namespace {

struct Row {
  std::string engine_type, managed_name;
};

std::vector<Row>& Rows() {
  static std::vector<Row> rows = [] {
    std::vector<Row> r;
    for (const names::HostTypeRow& b : names::BuiltInHostTypes())
      r.push_back({std::string(b.engine_type), std::string(b.managed_name)});
    return r;
  }();
  return rows;
}

}  // namespace

void HostTypes::Add(std::string engine_type, std::string managed_name) {
  for (const Row& r : Rows())
    if (r.engine_type == engine_type) return;
  Rows().push_back({std::move(engine_type), std::move(managed_name)});
}

std::string_view HostTypes::ManagedName(std::string_view engine_type) {
  for (const Row& r : Rows())
    if (r.engine_type == engine_type) return r.managed_name;
  return {};
}

// Several engine types may share a managed name, since `Add` compares engine names only; the
// earliest row answers here.
std::string_view HostTypes::EngineName(std::string_view managed_name) {
  for (const Row& r : Rows())
    if (r.managed_name == managed_name) return r.engine_type;
  return {};
}

}  // namespace NV::Plugin::IL
