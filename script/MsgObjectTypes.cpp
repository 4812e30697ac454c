/*
 * Keeps one process-wide table from managed class names to bus names and slot converters. Adding
 * and finding both load the built-in rows first and then scan in insertion order, so a lookup
 * works before anything else has been registered.
 */
#include "script/MsgObjectTypes.h"

#include <deque>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/mono_behaviour.h"
#include "platform/engine/transform.h"
#include "script/detail/name_table.h"

namespace NV::Plugin::IL {
namespace {

// Rows are handed out by address: a deque never moves them.
std::deque<MsgObjectTypes::Row>& Rows() {
  // Built on first use, so a registration made during another file's static initialisation still
  // finds a constructed table.
  static std::deque<MsgObjectTypes::Row> rows;
  return rows;
}

// The built-in rows come first, whoever adds the first row.
void AddBuiltIns() {
  static bool added = false;
  if (added) return;
  // Set before the calls below: each Add comes back here through AddRow, and the early return ends
  // that recursion.
  added = true;
  MsgObjectTypes::Add<engine::Object>(std::string(names::kObject));
  MsgObjectTypes::Add<engine::GameObject>(std::string(names::kGameObject));
  MsgObjectTypes::Add<engine::Component>(std::string(names::kComponent));
  MsgObjectTypes::Add<engine::Behaviour>(std::string(names::kBehaviour));
  MsgObjectTypes::Add<engine::MonoBehaviour>(std::string(names::kMonoBehaviour));
  MsgObjectTypes::Add<engine::Transform>(std::string(names::kTransform));
}

}  // namespace

void MsgObjectTypes::AddRow(Row row) {
  AddBuiltIns();
  for (const Row& r : Rows())
    if (r.managed_name == row.managed_name) return;
  Rows().push_back(std::move(row));
}

const MsgObjectTypes::Row* MsgObjectTypes::Find(std::string_view managed_name) {
  AddBuiltIns();
  for (const Row& r : Rows())
    if (r.managed_name == managed_name) return &r;
  return nullptr;
}

}  // namespace NV::Plugin::IL
