// Town scripts' quick-save store (NV.GameLobby.QuickSaveManager), string cipher (AES) and CSV tables
// (RLFramework.CSVTable).
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/CSVTable.h"
#include "lobby/AES.h"
#include "lobby/QuickSaveManager.h"
#include "lobby/detail/script_calls.h"
#include "lobby/detail/script_calls_support.h"
#include "platform/engine/json_reader.h"
#include "platform/interp/text.h"
#include "script/ScriptCallSupport.h"

namespace NV::GameLobby::script_calls {
namespace {

using NV::Plugin::IL::ScriptDomain;
using NV::Plugin::IL::detail::CallDomain;
using NV::Plugin::IL::detail::IsTrue;

// CSVTable.Internal_Split's `how`, as scriptapi numbers them.
enum CsvSplitKind : std::int32_t { kLines = 0, kFields = 1, kFieldParts = 2 };

// An absent result becomes a null string, while a present but empty one becomes an empty string,
// so the script can tell the two apart.
MonoString* TextOrNull(const std::optional<std::string>& text) {
  return text ? interp::NewString(*text) : nullptr;
}

}  // namespace

void QuickSave(MonoString* key, MonoString* value) {
  QuickSaveManager::Save(interp::ToUtf8(key), interp::ToUtf8(value));
}

MonoString* QuickLoad(MonoString* key, MonoString* defaultValue) {
  // The key is converted once because the null-default path below may query the store twice.
  const std::string k = interp::ToUtf8(key);
  if (defaultValue) return interp::NewString(QuickSaveManager::Load(k, interp::ToUtf8(defaultValue)));
  // A null default: the store tells a missing key only by giving the default back, so ask with two
  // different ones; a stored value comes back the same both times.
  const std::string first = QuickSaveManager::Load(k, "a");
  // An answer other than "a" cannot be the default, so it is the stored text and one query is
  // enough.
  if (first != "a") return interp::NewString(first);
  // Only a stored "a" survives the change of default: asked with "b", a key holding "a" still
  // answers "a", while a missing key answers "b" and gives the script null.
  return QuickSaveManager::Load(k, "b") == "a" ? interp::NewString(first) : nullptr;
}

void QuickSaveObject(MonoString* key, MonoString* json) {
  const std::string text = interp::ToUtf8(json);
  nlohmann::json value = engine::ReadJsonOrDiscarded(text);
  // Text that does not parse raises in the script and leaves before the store is touched, so an
  // earlier value under the key stays as it was.
  if (value.is_discarded()) {
    NV::Plugin::IL::detail::RaiseArgument("QuickSaveManager.SaveObject: the value is not JSON text");
    return;
  }
  QuickSaveManager::SaveObject(interp::ToUtf8(key), value);
}

MonoString* QuickLoadObject(MonoString* key) {
  return interp::NewString(QuickSaveManager::LoadObject(interp::ToUtf8(key)).dump());
}

void QuickSaveCache() {
  QuickSaveManager::SaveCache();
}
void QuickLoadCache() {
  QuickSaveManager::LoadCache();
}

MonoString* AesEncrypt(MonoString* text, MonoString* key) {
  return TextOrNull(AES::Encrypt(interp::ToUtf8(text), interp::ToUtf8(key)));
}

MonoString* AesDecrypt(MonoString* text, MonoString* key) {
  return TextOrNull(AES::Decrypt(interp::ToUtf8(text), interp::ToUtf8(key)));
}

// A table that did not load gives null, whereas a loaded table without rows gives an array of
// length zero.
MonoArray* CsvRead(MonoString* f_name, MonoBoolean isInner, MonoBoolean decrypt) {
  ScriptDomain* d = CallDomain();
  if (!d) return nullptr;
  const RLFramework::CSVTable table(interp::ToUtf8(f_name), IsTrue(isInner), IsTrue(decrypt));
  if (!table.IsLoaded()) return nullptr;
  // Each row as (column, field) pairs followed by a null; rows in row-number order.
  std::size_t cells = 0;
  // The array cannot grow, so its length is counted first, and this sum must match the fill loop
  // below. Rows of 2 and 3 fields need 5 + 7 = 12 slots.
  for (const auto& [number, row] : table.RawTable()) cells += row.size() * 2 + 1;
  MonoArray* out = mono_array_new(d->interp().mono(), mono_get_string_class(), cells);
  if (!out) return nullptr;
  std::size_t i = 0;
  for (const auto& [number, row] : table.RawTable()) {
    for (const auto& [column, field] : row) {
      mono_array_setref(out, i++, reinterpret_cast<MonoObject*>(interp::NewString(column)));
      mono_array_setref(out, i++, reinterpret_cast<MonoObject*>(interp::NewString(field)));
    }
    // Skipping a slot writes the row's end mark, since a new managed array starts out with null
    // elements. A row without fields still takes this one slot, which keeps the row count intact.
    ++i;
  }
  return out;
}

// The three splits share one entry point and return a flat string array; a number outside the enum
// raises an argument error and returns null.
MonoArray* CsvSplit(std::int32_t how, MonoString* text) {
  ScriptDomain* d = CallDomain();
  if (!d) return nullptr;
  const std::string content = interp::ToUtf8(text);
  switch (how) {
    case kLines:
      return NewStringArray(*d, RLFramework::CSVTable::GetCSVLines(content));
    case kFields:
      return NewStringArray(*d, RLFramework::CSVTable::GetCSVString(content));
    case kFieldParts:
      return NewStringArray(*d, RLFramework::CSVTable::SplitField(content));
    default:
      NV::Plugin::IL::detail::RaiseArgument("no such CSV split");
      return nullptr;
  }
}

}  // namespace NV::GameLobby::script_calls
