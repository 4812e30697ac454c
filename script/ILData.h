#pragma once
// One saved field record of a scene-placed script component (`ILBehaviour.IL_ARGS`), as the authoring
// tools write it: a flat pre-order list whose first record stands for the script object itself. The
// script side reads the records (`NV.Plugin.IL.ILData.Load`) when the component creates its script object.
#include <string>

#include "platform/engine/serialization.h"

namespace NV::Plugin::IL {

struct ILData {
  // The value's form and type: "null", a type's full name, "@" + a type name (an object reference),
  // "@@" + a script class name (a component reference).
  std::string type = "null";
  // The field name, the element index, or "target" for the root.
  std::string name{};
  // The value, a count or an object index, as decimal text.
  std::string data{};

  static void Fields(engine::FieldList<ILData>& f) {
    f("type", &ILData::type);
    f("name", &ILData::name);
    f("data", &ILData::data);
  }
};

}  // namespace NV::Plugin::IL
