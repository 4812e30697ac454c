/*
 * Runs a block's callback with the reply text and stops whatever it throws, logging the block id
 * so that the failing reply can be traced.
 */
#include "bridge/NativeCommunicaterBlock.h"

#include <exception>

#include "platform/engine/log.h"

namespace NV::Third::Native {

void NativeCommunicaterBlock::Run(const std::string& paramStr) {
  if (!callback) return;
  try {
    callback(paramStr);
  } catch (const std::exception& e) {
    engine::Debug::LogException(e, "NativeCommunicaterBlock.Run " + block_id);
  } catch (...) {
    engine::Debug::LogException("unknown exception", "NativeCommunicaterBlock.Run " + block_id);
  }
}

}  // namespace NV::Third::Native
