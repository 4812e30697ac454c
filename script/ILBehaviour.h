#pragma once
// A script component placed in a scene by a town's authors: it names its script class and carries the
// saved values of the script's fields. The script object is made when the engine wakes the component
// ("Awake"), or earlier when anything reads its ILInstance; its saved fields are restored over what the
// class's constructor set, and then "Awake" is forwarded.
//
// Scene documents write it as {"type": "ILBehaviour", "fields": {"IL_TYPE": "Game.Town.Hero",
// "IL_GUID": "", "IL_ARGS": [{"type": ..., "name": ..., "data": ...}, ...], "IL_OBJS": [{"$ref": "id"},
// {"$asset": "path", "type": "Sprite"}, ...]}} (see ILObjectRef.h). An absent IL_TYPE or IL_GUID (null) is
// not the same as an empty one.
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/serialization.h"
#include "script/ILBehaviourAdapter.h"
#include "script/ILData.h"
#include "script/ILObjectRef.h"

namespace NV::Plugin::IL {

class ILBehaviour : public ILBehaviourAdapter {
 public:
  std::string_view TypeName() const override { return "ILBehaviour"; }
  // With a script object, as the adapter answers; otherwise "[IL][Behaviour]" + IL_TYPE. Reading it may
  // create the script object.
  std::string ToString() const override;

  // The script object, created on the first read: only when IL_TYPE and IL_GUID are both present (an
  // empty text counts) and IL_TYPE names a script component class of the current domain (the domain is
  // created when there is none). Otherwise the warning "[NV][ILBehaviour] type not found <IL_TYPE>" is
  // written on every read and null returned.
  MonoObject* ILInstance() override;
  // Writes "[NV][ILBehaviour] set ILInstance?? <IL_TYPE>" as an error, then binds `instance`.
  void set_ILInstance(MonoObject* instance) override;
  // Creates the script object and forwards "Awake" to it (not when restoring its fields failed).
  void Awake() override;

  // Full name of the script class.
  std::optional<std::string> IL_TYPE;
  // Path of the script's source in the authoring project; for the authoring tools only.
  std::string IL_FILE;
  // The authoring project's id of that source; on a device only its presence matters.
  std::optional<std::string> IL_GUID;
  // The saved field records, consumed when the script object is created.
  std::vector<ILData> IL_ARGS;
  // The engine objects the records refer to by index: scene objects, components and assets.
  std::vector<ILObjectRef> IL_OBJS;

  static void Fields(engine::FieldList<ILBehaviour>& f);

 private:
  MonoObject* Create();
  // Restores the saved fields into `instance` through the script side's record reader; false when the
  // reader threw.
  bool RestoreFields(ScriptDomain& domain, MonoObject* instance);

  bool restore_failed_ = false;
};

}  // namespace NV::Plugin::IL
