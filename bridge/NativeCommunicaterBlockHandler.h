#pragma once
// The reply blocks of one scene object.
#include <map>
#include <memory>
#include <string>

#include "bridge/NativeCommunicaterBlock.h"

namespace NV::Third::Native {

// A plain table without a lock of its own: the handlers in `NativeCommunicaterBlockManager` are only
// touched under the manager's lock; a handler obtained from the manager is a copy.
class NativeCommunicaterBlockHandler {
 public:
  // Block id to block; a retired one-shot block keeps its id here with no block, so the id no longer
  // answers.
  std::map<std::string, std::shared_ptr<NativeCommunicaterBlock>> blocks;

  void add_block(std::shared_ptr<NativeCommunicaterBlock> block);
  // The active block with that id, or null.
  std::shared_ptr<NativeCommunicaterBlock> get_block_with_id(const std::string& block_id) const;
  // Retires the block: the id stays, without a block.
  void remove_block(const std::string& block_id);
  void clean_block();
  // Queues the reply of the active block `block_id` (retiring a one-shot block first) and answers true;
  // false when no active block has that id.
  bool do_block(const std::string& block_id, const std::string& paramStr);
};

}  // namespace NV::Third::Native
