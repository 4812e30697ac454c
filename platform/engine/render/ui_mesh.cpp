/*
 * Keeps one process-wide table from graphic type name to quad reader, built on first use; a
 * pointer handed out stays valid while its entry remains, even if the reader is replaced.
 */
#include "platform/engine/render/ui_mesh.h"

#include <map>

namespace engine {
namespace {

std::map<std::string, UiMeshReader, std::less<>>& Readers() {
  static std::map<std::string, UiMeshReader, std::less<>> readers;
  return readers;
}

}  // namespace

void SetUiMeshReader(std::string graphicType, UiMeshReader reader) {
  if (reader)
    Readers()[std::move(graphicType)] = std::move(reader);
  else
    Readers().erase(graphicType);
}

const UiMeshReader* FindUiMeshReader(std::string_view graphicType) {
  auto it = Readers().find(graphicType);
  return it == Readers().end() ? nullptr : &it->second;
}

}  // namespace engine
