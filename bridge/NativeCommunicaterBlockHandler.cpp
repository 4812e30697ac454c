#include "bridge/NativeCommunicaterBlockHandler.h"

#include <utility>

#include "bridge/NativeMessageDistributer.h"

namespace NV::Third::Native {

void NativeCommunicaterBlockHandler::add_block(std::shared_ptr<NativeCommunicaterBlock> block) {
  if (!block) return;
  std::string id = block->block_id;
  blocks[std::move(id)] = std::move(block);
}

std::shared_ptr<NativeCommunicaterBlock> NativeCommunicaterBlockHandler::get_block_with_id(
    const std::string& block_id) const {
  auto it = blocks.find(block_id);
  return it == blocks.end() ? nullptr : it->second;
}

void NativeCommunicaterBlockHandler::remove_block(const std::string& block_id) {
  if (auto it = blocks.find(block_id); it != blocks.end()) it->second.reset();
}

void NativeCommunicaterBlockHandler::clean_block() {
  blocks.clear();
}

bool NativeCommunicaterBlockHandler::do_block(const std::string& block_id, const std::string& paramStr) {
  std::shared_ptr<NativeCommunicaterBlock> block = get_block_with_id(block_id);
  if (!block) return false;
  // Retired before the reply is queued, so a second reply for a one-shot id finds nothing even while the
  // first still waits in the queue.
  if (block->once) remove_block(block_id);
  NativeMessageDistributer::sharedInstance().AddBlockWithParam(std::move(block), paramStr);
  return true;
}

}  // namespace NV::Third::Native
