#pragma once
// The skeleton data file ("<name>.skeleton.json"): our own JSON format.
//
//   {"format": "lobby-skeleton", "version": 1,                                      required
//    "bones": [{"name": "root"},                                                    optional; without it
//              {"name": "arm", "parent": "root", "position": [x, y],                one bone "root"
//               "rotation": degrees, "scale": [sx, sy]}],                           parents come first
//    "slots": [{"name": "icon", "bone": "arm", "color": "#RRGGBBAA",                draw order, back to
//               "attachment": "icon"}],                                             front; bone: the first
//    "skins": [{"name": "default",                                                  "default" is the
//               "attachments": [{"slot": "icon", "name": "icon", "type": "region",  default skin
//                                "size": [w, h], "position": [x, y], "rotation": degrees,
//                                "scale": [sx, sy], "color": [r, g, b, a], "path": "art/icon"}]}],
//    "events": [{"name": "show_effect", "int": 0, "float": 0.0, "string": ""}],
//    "animations": [{"name": "show", "duration": seconds,
//                    "attachmentKeys": [{"slot": "icon", "time": 0.5, "attachment": "icon" or null}],
//                    "eventKeys": [{"event": "show_effect", "time": 0.5, "int": 1, "float": 2.5,
//                                   "string": "x"}]}],
//    "mix": {"default": seconds, "pairs": [{"from": "show", "to": "idle", "duration": seconds}]}}
//
// A region's "path" names its art, an asset path without extension; where it is looked up depends on
// where the skeleton came from (skeleton_data_asset.h: the packaged resources for a packaged skeleton,
// the loaded asset bundles for one from a bundle).
// Every member not marked required is optional. Colours are "#RGB[A]"/"#RRGGBB[AA]" or 3 or 4 numbers
// from 0 to 1. Numbers are finite and fit a float; sizes, scales of mix times and key times are not
// negative. An animation without "duration" lasts until its last key; with one, every key lies within it.
// Names are unique within their list (attachments: per slot within a skin); every reference (parent,
// bone, slot, attachment, event, animation) names something the file declares, and an attachment a slot
// or key names exists for that slot in some skin. Unknown members are errors, so that a misspelt member
// is not silently ignored.
//
// Limits against hostile files: kMaxSkeletonFileBytes of text, nesting kMaxSkeletonJsonDepth deep,
// kMaxSkeletonItems entries in any one list and kMaxAnimationKeys keys in one animation.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/skeleton/skeleton_data.h"

namespace skeleton {

inline constexpr std::size_t kMaxSkeletonFileBytes = 16u << 20;
inline constexpr int kMaxSkeletonJsonDepth = 16;
inline constexpr std::size_t kMaxSkeletonItems = 10000;
inline constexpr std::size_t kMaxAnimationKeys = 100000;

// Reads a skeleton data file. Null, with `error` naming the offending member ("slots[2].bone: no bone
// \"arm\""), when the text is not a valid file.
std::shared_ptr<const SkeletonData> ReadSkeletonJson(std::string_view text, std::string name,
                                                     std::string& error);

}  // namespace skeleton
