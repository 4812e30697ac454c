#pragma once
// A skin: attachments by slot and name. A skeleton looks an attachment up in its current skin first and
// then in the data's default skin.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/skeleton/attachment.h"

namespace skeleton {

class Skin {
 public:
  explicit Skin(std::string name) : name_(std::move(name)) {}

  const std::string& name() const { return name_; }

  // Replaces any attachment of that slot and name.
  void SetAttachment(int slotIndex, std::shared_ptr<const Attachment> attachment);
  // Null when the skin has none of that name for the slot.
  std::shared_ptr<const Attachment> GetAttachment(int slotIndex, std::string_view name) const;
  bool HasAttachment(int slotIndex, std::string_view name) const {
    return GetAttachment(slotIndex, name) != nullptr;
  }
  // Every (slot index, attachment), by slot then name.
  std::vector<std::pair<int, std::shared_ptr<const Attachment>>> Attachments() const;
  std::size_t size() const { return attachments_.size(); }

 private:
  std::string name_;
  std::map<std::pair<int, std::string>, std::shared_ptr<const Attachment>, std::less<>> attachments_;
};

}  // namespace skeleton
