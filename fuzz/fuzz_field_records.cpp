// The saved fields of a scene-placed script component as scene documents carry them: the class name, the
// flat list of field records and the objects they refer to, read through the same field codecs the
// component's own field list uses. Interpreting a record (its type, name and value) is the script side's
// work inside the runtime, which this tree leaves out; what reaches it is the records read here.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/engine/json_reader.h"
#include "platform/engine/serialization.h"
#include "script/ILData.h"
#include "script/detail/optional_text.h"

namespace {

using NV::Plugin::IL::ILData;
using NV::Plugin::IL::detail::OptionalText;

// The component's saved fields, declared as the component declares them.
struct SavedFields {
  OptionalText IL_TYPE;
  std::string IL_FILE;
  OptionalText IL_GUID;
  std::vector<ILData> IL_ARGS;
  std::vector<engine::Ref<engine::Object>> IL_OBJS;

  static void Fields(engine::FieldList<SavedFields>& f) {
    f("IL_TYPE", &SavedFields::IL_TYPE);
    f("IL_FILE", &SavedFields::IL_FILE);
    f("IL_GUID", &SavedFields::IL_GUID);
    f("IL_ARGS", &SavedFields::IL_ARGS);
    f("IL_OBJS", &SavedFields::IL_OBJS);
  }
};

// A document with no objects and no assets: every reference is unresolved and reported.
class EmptyDocument final : public engine::ReadContext {
 public:
  engine::Object* FindLocal(std::string_view) override { return nullptr; }
  engine::Object* FindInstance(int) override { return nullptr; }
  std::shared_ptr<engine::Object> LoadAsset(const std::string&, std::type_index,
                                            std::string& error) override {
    error = "no assets";
    return nullptr;
  }
  std::shared_ptr<engine::Object> FindAssetInstance(int) override { return nullptr; }
  std::string AssetTypeName(std::type_index) override { return {}; }

 protected:
  void Report(const std::string&, std::string_view) override {}
};

class NoObjects final : public engine::WriteContext {
 public:
  nlohmann::json WriteRef(const engine::Object*) override { return nullptr; }
  nlohmann::json WriteAsset(const std::shared_ptr<engine::Object>&, std::type_index) override {
    return nullptr;
  }
};

bool SameRecords(const std::vector<ILData>& a, const std::vector<ILData>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].type != b[i].type || a[i].name != b[i].name || a[i].data != b[i].data) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<nlohmann::json> fields = engine::ReadJson(text);
  if (!fields) return 0;
  EmptyDocument document;
  SavedFields saved;
  if (!engine::FieldCodec<SavedFields>::Read(*fields, saved, document)) return 0;

  // The records a copy of the component carries read back as they were.
  NoObjects writer;
  const nlohmann::json written = engine::FieldCodec<std::vector<ILData>>::Write(saved.IL_ARGS, writer);
  std::vector<ILData> again;
  EmptyDocument second;
  if (!engine::FieldCodec<std::vector<ILData>>::Read(written, again, second) ||
      !SameRecords(again, saved.IL_ARGS))
    __builtin_trap();
  return 0;
}
