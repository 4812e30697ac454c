/*
 * Keeps a skin's attachments in an ordered map keyed by slot index and the attachment's own name,
 * so listing them walks by slot, then name.
 */
#include "platform/skeleton/skin.h"

namespace skeleton {

void Skin::SetAttachment(int slotIndex, std::shared_ptr<const Attachment> attachment) {
  // The key's name comes from the attachment, so null can't say which entry to clear and is
  // ignored.
  if (!attachment) return;
  std::pair<int, std::string> key{slotIndex, attachment->name()};
  attachments_[std::move(key)] = std::move(attachment);
}

std::shared_ptr<const Attachment> Skin::GetAttachment(int slotIndex, std::string_view name) const {
  const auto it = attachments_.find(std::pair<int, std::string>{slotIndex, std::string(name)});
  return it == attachments_.end() ? nullptr : it->second;
}

std::vector<std::pair<int, std::shared_ptr<const Attachment>>> Skin::Attachments() const {
  std::vector<std::pair<int, std::shared_ptr<const Attachment>>> out;
  out.reserve(attachments_.size());
  for (const auto& [key, attachment] : attachments_) out.emplace_back(key.first, attachment);
  return out;
}

}  // namespace skeleton
