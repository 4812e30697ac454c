/*
 * Turns the text of a skeleton file into SkeletonData, or into null with an error text.
 * ReadSkeletonJson applies the limits on size and nesting, parses without exceptions and gives the
 * document to a fresh Reader. The Reader goes through the sections in a fixed order, keeps the
 * names of bones, slots, skins, events and animations with their indices, and resolves references
 * against those maps. The first bad value throws DataError, which ends the reading and becomes the
 * error text; a partly read skeleton is never returned.
 */
#include "platform/skeleton/skeleton_json.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <unordered_map>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/engine/json_depth.h"
#include "platform/skeleton/detail/json_values.h"

namespace skeleton {
namespace detail {
namespace {

constexpr std::string_view kFormat = "lobby-skeleton";
constexpr int kVersion = 1;

// Serves one document: the name maps stay filled after Read, so a second call would take repeated
// names for duplicates.
class Reader {
 public:
  std::shared_ptr<SkeletonData> Read(const json& doc, std::string name) {
    // Unknown members are refused before the format is looked at, so a JSON file of another kind
    // with foreign members is reported by one of those.
    CheckMembers(doc, "", {"format", "version", "bones", "slots", "skins", "events", "animations", "mix"});
    const json* format = Member(doc, "format");
    if (!format || !format->is_string() || format->get<std::string>() != kFormat)
      Fail("format", "not a skeleton data file (expected \"format\": " + Quote(kFormat) + ")");
    const json* version = Member(doc, "version");
    if (!version || !version->is_number_integer() || version->get<std::int64_t>() != kVersion)
      Fail("version", "unsupported version (expected " + std::to_string(kVersion) + ")");

    data_ = std::make_shared<SkeletonData>();
    data_->name = std::move(name);
    // The order matters. Slots look up bones, skins look up slots, the setup check needs all
    // skins, animations need slots, skins and events, and mix times need animations.
    ReadBones(doc);
    ReadSlots(doc);
    ReadSkins(doc);
    CheckSetupAttachments();
    ReadEvents(doc);
    ReadAnimations(doc);
    ReadMix(doc);
    return std::move(data_);
  }

 private:
  void ReadBones(const json& doc) {
    const json& list = OptList(doc, "bones", "", kMaxSkeletonItems);
    if (list.empty()) {
      // At least one bone must exist, because a slot that names none gets boneIndex 0.
      data_->bones.push_back(BoneData{.name = "root"});
      return;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
      const std::string where = At("", "bones", i);
      const json& b = list[i];
      CheckMembers(b, where, {"name", "parent", "position", "rotation", "scale"});
      BoneData bone;
      bone.name = RequiredName(b, "name", where);
      if (bones_.count(bone.name)) Fail(At(where, "name"), "a second bone " + Quote(bone.name));
      bone.index = static_cast<int>(i);
      if (Member(b, "parent")) {
        const std::string parent = RequiredName(b, "parent", where);
        // bones_ does not hold the current bone yet, so a bone cannot name itself or a later one.
        // A parent's index is therefore smaller than the bone's own, which rules out cycles: with
        // "hip" first and "leg" second, leg gets parent 0, while the reverse order fails.
        bone.parent = Lookup(bones_, parent);
        if (bone.parent < 0)
          Fail(At(where, "parent"), "no earlier bone " + Quote(parent) + " (parents come first)");
      }
      std::tie(bone.x, bone.y) = OptPair(b, "position", where, {0.0f, 0.0f});
      bone.rotation = OptFloat(b, "rotation", where, 0.0f);
      std::tie(bone.scaleX, bone.scaleY) = OptPair(b, "scale", where, {1.0f, 1.0f});
      bones_.emplace(bone.name, bone.index);
      data_->bones.push_back(std::move(bone));
    }
  }

  void ReadSlots(const json& doc) {
    const json& list = OptList(doc, "slots", "", kMaxSkeletonItems);
    for (std::size_t i = 0; i < list.size(); ++i) {
      const std::string where = At("", "slots", i);
      const json& s = list[i];
      CheckMembers(s, where, {"name", "bone", "color", "attachment"});
      SlotData slot;
      slot.name = RequiredName(s, "name", where);
      // emplace leaves an existing entry alone and returns false in second, so one call both
      // records the name and finds the duplicate.
      if (!slots_.emplace(slot.name, static_cast<int>(i)).second)
        Fail(At(where, "name"), "a second slot " + Quote(slot.name));
      slot.index = static_cast<int>(i);
      if (Member(s, "bone")) {
        const std::string bone = RequiredName(s, "bone", where);
        slot.boneIndex = Lookup(bones_, bone);
        if (slot.boneIndex < 0) Fail(At(where, "bone"), "no bone " + Quote(bone));
      }
      slot.color = OptColor(s, "color", where);
      // Null and absent both mean an empty slot; an empty string is an error.
      if (const json* a = Member(s, "attachment"); a && !a->is_null())
        slot.attachmentName = RequiredName(s, "attachment", where);
      data_->slots.push_back(std::move(slot));
    }
  }

  void ReadSkins(const json& doc) {
    const json& list = OptList(doc, "skins", "", kMaxSkeletonItems);
    for (std::size_t i = 0; i < list.size(); ++i) {
      const std::string where = At("", "skins", i);
      const json& s = list[i];
      CheckMembers(s, where, {"name", "attachments"});
      const std::string name = RequiredName(s, "name", where);
      // skins_ serves only to find duplicates; attachments are looked up through the skins
      // themselves.
      if (!skins_.emplace(name, static_cast<int>(i)).second)
        Fail(At(where, "name"), "a second skin " + Quote(name));
      auto skin = std::make_shared<Skin>(name);
      const json& attachments = OptList(s, "attachments", where, kMaxSkeletonItems);
      for (std::size_t k = 0; k < attachments.size(); ++k) {
        const std::string at = At(where, "attachments", k);
        const json& a = attachments[k];
        CheckMembers(a, at,
                     {"slot", "name", "type", "size", "position", "rotation", "scale", "color", "path"});
        const int slot = SlotIndex(a, at);
        const std::string type = OptString(a, "type", at, "region");
        if (type != "region")
          Fail(At(at, "type"), "unknown attachment type " + Quote(type) + " (expected \"region\")");
        auto region = std::make_shared<RegionAttachment>(RequiredName(a, "name", at));
        // A name has to be unique for its slot within this skin only. Another skin may use the
        // same slot and name, which is how changing the skin replaces a picture.
        if (skin->HasAttachment(slot, region->name()))
          Fail(At(at, "name"), "a second attachment " + Quote(region->name()) + " for slot " +
                                   Quote(data_->slots[slot].name));
        // Checked apart because OptPair would take a missing size for 0 by 0, which is accepted
        // when it is written out.
        if (!Member(a, "size")) Fail(at, "missing \"size\"");
        std::tie(region->width, region->height) = OptPair(a, "size", at, {0.0f, 0.0f});
        if (region->width < 0 || region->height < 0) Fail(At(at, "size"), "must not be negative");
        std::tie(region->x, region->y) = OptPair(a, "position", at, {0.0f, 0.0f});
        region->rotation = OptFloat(a, "rotation", at, 0.0f);
        std::tie(region->scaleX, region->scaleY) = OptPair(a, "scale", at, {1.0f, 1.0f});
        region->color = OptColor(a, "color", at);
        // Art is looked up by the attachment's name unless a path is given. An empty path is kept,
        // and the drawing code then looks up no art.
        region->path = OptString(a, "path", at, region->name());
        skin->SetAttachment(slot, std::move(region));
      }
      // Must come before the push below, whose move leaves skin null.
      if (name == "default") data_->defaultSkin = skin;
      data_->skins.push_back(std::move(skin));
    }
  }

  // Every slot's setup attachment exists for it in some skin.
  void CheckSetupAttachments() {
    // ReadSlots cannot check this, since skins are read after the slots they name. Any skin will
    // do, not just the default one, so a slot may start with a picture that only a certain skin
    // supplies.
    for (const SlotData& slot : data_->slots)
      if (!slot.attachmentName.empty() && !AnySkinHas(slot.index, slot.attachmentName))
        Fail(At(At("", "slots", static_cast<std::size_t>(slot.index)), "attachment"),
             "no skin has an attachment " + Quote(slot.attachmentName) + " for slot " + Quote(slot.name));
  }

  void ReadEvents(const json& doc) {
    const json& list = OptList(doc, "events", "", kMaxSkeletonItems);
    for (std::size_t i = 0; i < list.size(); ++i) {
      const std::string where = At("", "events", i);
      const json& e = list[i];
      CheckMembers(e, where, {"name", "int", "float", "string"});
      EventData event;
      event.name = RequiredName(e, "name", where);
      if (!events_.emplace(event.name, static_cast<int>(i)).second)
        Fail(At(where, "name"), "a second event " + Quote(event.name));
      event.intValue = OptInt(e, "int", where, 0);
      event.floatValue = OptFloat(e, "float", where, 0.0f);
      event.stringValue = OptString(e, "string", where, "");
      data_->events.push_back(std::move(event));
    }
  }

  void ReadAnimations(const json& doc) {
    const json& list = OptList(doc, "animations", "", kMaxSkeletonItems);
    for (std::size_t i = 0; i < list.size(); ++i) {
      const std::string where = At("", "animations", i);
      const json& a = list[i];
      CheckMembers(a, where, {"name", "duration", "attachmentKeys", "eventKeys"});
      Animation animation;
      animation.name = RequiredName(a, "name", where);
      if (!animations_.emplace(animation.name, static_cast<int>(i)).second)
        Fail(At(where, "name"), "a second animation " + Quote(animation.name));
      const json& attachment_keys = OptList(a, "attachmentKeys", where, kMaxAnimationKeys);
      const json& event_keys = OptList(a, "eventKeys", where, kMaxAnimationKeys);
      if (attachment_keys.size() + event_keys.size() > kMaxAnimationKeys)
        Fail(where, "more than " + std::to_string(kMaxAnimationKeys) + " keys");
      // Collects the latest key time from both lists. It is the duration when the file gives none:
      // keys at 0.2 and 1.5 make 1.5, and no keys make 0. A duration of 1 with those keys fails,
      // and 2 leaves a rest after the last key.
      float last_key = 0.0f;
      ReadAttachmentKeys(attachment_keys, where, animation, last_key);
      ReadEventKeys(event_keys, where, animation, last_key);
      animation.duration = OptNonNegative(a, "duration", where, last_key);
      if (last_key > animation.duration)
        Fail(At(where, "duration"), "a key at " + std::to_string(last_key) +
                                        " s lies beyond the duration of " +
                                        std::to_string(animation.duration) + " s");
      data_->animations.push_back(std::move(animation));
    }
  }

  // Splits the file's flat list into one timeline for each slot that has keys, ordered by the
  // slot's first appearance, and raises last_key on the way.
  void ReadAttachmentKeys(const json& keys, const std::string& where, Animation& animation, float& last_key) {
    std::unordered_map<int, std::size_t> timeline_of_slot;
    for (std::size_t k = 0; k < keys.size(); ++k) {
      const std::string at = At(where, "attachmentKeys", k);
      const json& key = keys[k];
      CheckMembers(key, at, {"slot", "time", "attachment"});
      const int slot = SlotIndex(key, at);
      AttachmentKey out;
      out.time = KeyTime(key, at);
      const json* name = Member(key, "attachment");
      // Null has a meaning of its own here, emptying the slot, so a missing member cannot stand
      // for it.
      if (!name) Fail(at, "missing \"attachment\" (a name, or null to empty the slot)");
      if (!name->is_null()) {
        out.attachment = RequiredName(key, "attachment", at);
        if (!AnySkinHas(slot, *out.attachment))
          Fail(At(at, "attachment"), "no skin has an attachment " + Quote(*out.attachment) + " for slot " +
                                         Quote(data_->slots[slot].name));
      }
      last_key = std::max(last_key, out.time);
      // The size is the position a new timeline would take; for a known slot emplace ignores it
      // and gives the stored position. Keys for slots 4, 2, 4 make two timelines, and the third
      // key joins the first at position 0.
      const auto [timeline, added] = timeline_of_slot.emplace(slot, animation.attachmentTimelines.size());
      if (added) animation.attachmentTimelines.push_back(AttachmentTimeline{slot, {}});
      animation.attachmentTimelines[timeline->second].keys.push_back(std::move(out));
    }
    // Keys may come in any order in the file. The sort is stable, so of two keys at the same time
    // the later one in the file stays later.
    for (auto& timeline : animation.attachmentTimelines)
      std::stable_sort(timeline.keys.begin(), timeline.keys.end(),
                       [](const AttachmentKey& a, const AttachmentKey& b) { return a.time < b.time; });
  }

  void ReadEventKeys(const json& keys, const std::string& where, Animation& animation, float& last_key) {
    for (std::size_t k = 0; k < keys.size(); ++k) {
      const std::string at = At(where, "eventKeys", k);
      const json& key = keys[k];
      CheckMembers(key, at, {"event", "time", "int", "float", "string"});
      const std::string name = RequiredName(key, "event", at);
      const int index = Lookup(events_, name);
      if (index < 0) Fail(At(at, "event"), "no event " + Quote(name));
      // The pointer stays good because data_->events no longer grows once ReadEvents is done.
      const EventData* event = &data_->events[index];
      EventKey out;
      out.time = KeyTime(key, at);
      out.eventIndex = index;
      // A value the key leaves out is copied from the declaration: an event with int 5 and a key
      // without int gives 5.
      out.intValue = OptInt(key, "int", at, event->intValue);
      out.floatValue = OptFloat(key, "float", at, event->floatValue);
      out.stringValue = OptString(key, "string", at, event->stringValue);
      last_key = std::max(last_key, out.time);
      animation.eventKeys.push_back(std::move(out));
    }
    // Events due at the same time keep their order in the file.
    std::stable_sort(animation.eventKeys.begin(), animation.eventKeys.end(),
                     [](const EventKey& a, const EventKey& b) { return a.time < b.time; });
  }

  void ReadMix(const json& doc) {
    const json* mix = Member(doc, "mix");
    if (!mix) return;
    CheckMembers(*mix, "mix", {"default", "pairs"});
    data_->defaultMix = OptNonNegative(*mix, "default", "mix", 0.0f);
    const json& pairs = OptList(*mix, "pairs", "mix", kMaxSkeletonItems);
    std::set<std::pair<int, int>> seen;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
      const std::string where = At("mix", "pairs", i);
      const json& p = pairs[i];
      CheckMembers(p, where, {"from", "to", "duration"});
      MixData out;
      out.from = AnimationIndex(p, "from", where);
      out.to = AnimationIndex(p, "to", where);
      if (!Member(p, "duration")) Fail(where, "missing \"duration\"");
      out.duration = OptNonNegative(p, "duration", where, 0.0f);
      // Direction counts: (0, 1) and (1, 0) are two pairs, and only a repeat of the same one
      // fails.
      if (!seen.insert({out.from, out.to}).second) Fail(where, "a second mix for the same pair");
      data_->mixes.push_back(out);
    }
  }

  // The result can index data_->slots directly, as slots_ stores the position each slot has there.
  int SlotIndex(const json& obj, const std::string& where) {
    const std::string name = RequiredName(obj, "slot", where);
    const int index = Lookup(slots_, name);
    if (index < 0) Fail(At(where, "slot"), "no slot " + Quote(name));
    return index;
  }

  int AnimationIndex(const json& obj, std::string_view key, const std::string& where) {
    const std::string name = RequiredName(obj, key, where);
    const int index = Lookup(animations_, name);
    if (index < 0) Fail(At(where, key), "no animation " + Quote(name));
    return index;
  }

  static float KeyTime(const json& key, const std::string& where) {
    // Without this check OptNonNegative would quietly put a key that has no time at 0.
    if (!Member(key, "time")) Fail(where, "missing \"time\"");
    return OptNonNegative(key, "time", where, 0.0f);
  }

  // Sees only the skins already in data_, so it gives a full answer once ReadSkins is done.
  bool AnySkinHas(int slot, const std::string& name) const {
    return std::any_of(data_->skins.begin(), data_->skins.end(),
                       [&](const auto& skin) { return skin->HasAttachment(slot, name); });
  }

  static int Lookup(const std::unordered_map<std::string, int>& names, const std::string& name) {
    const auto it = names.find(name);
    return it == names.end() ? -1 : it->second;
  }

  std::shared_ptr<SkeletonData> data_;
  // Indices by name of what has been read so far: references resolve only to earlier declarations.
  std::unordered_map<std::string, int> bones_, slots_, skins_, events_, animations_;
};

}  // namespace
}  // namespace detail

std::shared_ptr<const SkeletonData> ReadSkeletonJson(std::string_view text, std::string name,
                                                     std::string& error) {
  // Both limits are applied to the raw text, before memory is spent on a tree of values. error is
  // written on failure only.
  if (text.size() > kMaxSkeletonFileBytes) {
    error = std::to_string(text.size()) + " bytes, more than the limit of " +
            std::to_string(kMaxSkeletonFileBytes);
    return nullptr;
  }
  if (engine::JsonNestingDepth(text, kMaxSkeletonJsonDepth) > kMaxSkeletonJsonDepth) {
    error = "nested deeper than " + std::to_string(kMaxSkeletonJsonDepth) + " levels";
    return nullptr;
  }
  // With exceptions off, a syntax error gives a discarded value, which the next line tests.
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) {
    error = "malformed JSON";
    return nullptr;
  }
  try {
    // The temporary Reader owns the unfinished data, so a throw frees it. On success the data
    // becomes const for the callers.
    return detail::Reader().Read(doc, std::move(name));
  } catch (const detail::DataError& e) {
    error = e.what();
  } catch (const nlohmann::json::exception& e) {
    // Reached only through a gap in the checks above; still a bad file, never a crash.
    error = std::string("bad value: ") + e.what();
  }
  return nullptr;
}

}  // namespace skeleton
