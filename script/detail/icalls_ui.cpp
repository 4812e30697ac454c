// Internal calls of the UI elements scripts use (Engine.UI.Graphic, Image, RawImage, Text, Selectable,
// Button) and of Engine.RectTransform.
#include <string>

#include <mono/metadata/object.h>

#include "platform/engine/media/sprite.h"
#include "platform/engine/media/texture2d.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/raw_image.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/selectable.h"
#include "platform/engine/ui/text.h"
#include "platform/interp/text.h"
#include "script/ScriptAssets.h"
#include "script/ScriptDomain.h"
#include "script/ScriptListeners.h"
#include "script/detail/icall_support.h"
#include "script/detail/icalls.h"

namespace NV::Plugin::IL::icalls {
namespace {

using detail::IsTrue;

// Turns a script's object id into an engine pointer, or null when there is no calling domain or
// the id does not resolve to a T. The pointer is borrowed for the length of one internal call; the
// functions below treat null as nothing to do and return a neutral value.
template <typename T>
T* Get(std::int32_t id, std::string_view expected) {
  ScriptDomain* d = detail::CallDomain();
  return d ? detail::Resolve<T>(*d, id, expected) : nullptr;
}

// An asset a UI element shows, handed to the script with the asset held (so the script can give it back
// to another element); null when the wrapper class the script expects cannot stand for it.
MonoObject* AssetToManaged(std::shared_ptr<engine::Object> asset, std::string_view managed_class) {
  // Both checks come before the move in the call to ToManaged, because `asset` must not be read
  // once it has been moved from.
  ScriptDomain* d = ScriptDomain::Current();
  if (!d || !asset) return nullptr;
  MonoClass* expected = d->interp().FindHostClass(managed_class);
  MonoObject* wrapper = ScriptAssets::ToManaged(*d, std::move(asset));
  // The internal call's declared return type is trusted by the runtime: never hand back another class.
  return wrapper && expected && mono_object_isinst(wrapper, expected) ? wrapper : nullptr;
}

// The asset with id `asset_id` that the calling domain holds; null for id 0. Raises an ArgumentException
// for an asset the domain does not hold.
template <typename T>
std::shared_ptr<T> HeldAsset(std::int32_t asset_id, bool& ok, std::string_view what) {
  // `ok` tells two null results apart. Id 0 gives null with ok true, so ImageSetSprite goes on and
  // clears the sprite; an id that is not found gives null with ok false, and the setter leaves the
  // element as it was.
  ok = true;
  if (asset_id == 0) return nullptr;
  ScriptDomain* d = detail::CallDomain();
  std::shared_ptr<T> asset = d ? ScriptAssets::Find<T>(*d, asset_id) : nullptr;
  if (!asset) {
    ok = false;
    // Without a calling domain no exception is raised, but `ok` is already false, so the caller
    // still stops.
    if (d)
      detail::RaiseArgument(std::string("the ") + std::string(what) +
                            " was not handed out by the host to this town, or has been destroyed");
  }
  return asset;
}

// Gives the address of the button's own event, not a copy, so that adding or removing listeners
// through it acts on the button itself.
engine::Event<>* ClickEvent(std::int32_t id) {
  engine::Button* b = Get<engine::Button>(id, "button");
  return b ? &b->onClick() : nullptr;
}

}  // namespace

// When the id does not resolve, `*out` is not written, so the caller's variable keeps the value it
// had before the call. The other getters with an `out` pointer do the same.
void GraphicGetColor(std::int32_t id, engine::Color* out) {
  if (engine::Graphic* g = Get<engine::Graphic>(id, "graphic")) *out = g->color();
}

void GraphicSetColor(std::int32_t id, const engine::Color* value) {
  if (engine::Graphic* g = Get<engine::Graphic>(id, "graphic")) g->set_color(*value);
}

// False means either that the flag is off or that there is no such graphic; the result alone
// cannot tell which.
MonoBoolean GraphicGetRaycastTarget(std::int32_t id) {
  engine::Graphic* g = Get<engine::Graphic>(id, "graphic");
  return g && g->raycastTarget();
}

void GraphicSetRaycastTarget(std::int32_t id, MonoBoolean value) {
  if (engine::Graphic* g = Get<engine::Graphic>(id, "graphic")) g->set_raycastTarget(IsTrue(value));
}

void GraphicSetNativeSize(std::int32_t id) {
  if (engine::Graphic* g = Get<engine::Graphic>(id, "graphic")) g->SetNativeSize();
}

// Null has several meanings here: no image, an image without a sprite, or a sprite whose wrapper
// is not an Engine.Sprite.
MonoObject* ImageGetSprite(std::int32_t id) {
  engine::Image* image = Get<engine::Image>(id, "image");
  return image ? AssetToManaged(image->sprite(), "Engine.Sprite") : nullptr;
}

void ImageSetSprite(std::int32_t id, std::int32_t sprite_id) {
  engine::Image* image = Get<engine::Image>(id, "image");
  // Returning before HeldAsset means a missing image is never followed by a second complaint about
  // the sprite id.
  if (!image) return;
  bool ok = false;
  std::shared_ptr<engine::Sprite> sprite = HeldAsset<engine::Sprite>(sprite_id, ok, "sprite");
  if (ok) image->set_sprite(std::move(sprite));
}

float ImageGetFillAmount(std::int32_t id) {
  engine::Image* image = Get<engine::Image>(id, "image");
  return image ? image->fillAmount() : 0.0f;
}

// No range check is made here: a value such as 1.5 reaches set_fillAmount as the script gave it.
void ImageSetFillAmount(std::int32_t id, float value) {
  if (engine::Image* image = Get<engine::Image>(id, "image")) image->set_fillAmount(value);
}

MonoObject* RawImageGetTexture(std::int32_t id) {
  engine::RawImage* raw = Get<engine::RawImage>(id, "raw image");
  return raw ? AssetToManaged(raw->texture(), "Engine.Texture2D") : nullptr;
}

void RawImageSetTexture(std::int32_t id, std::int32_t texture_id) {
  engine::RawImage* raw = Get<engine::RawImage>(id, "raw image");
  if (!raw) return;
  bool ok = false;
  std::shared_ptr<engine::Texture2D> texture = HeldAsset<engine::Texture2D>(texture_id, ok, "texture");
  // Reached with a null texture for id 0, which empties the raw image; an unknown id has ok false
  // and keeps the old texture.
  if (ok) raw->set_texture(std::move(texture));
}

void RawImageGetUvRect(std::int32_t id, engine::Rect* out) {
  if (engine::RawImage* raw = Get<engine::RawImage>(id, "raw image")) *out = raw->uvRect();
}

void RawImageSetUvRect(std::int32_t id, const engine::Rect* value) {
  if (engine::RawImage* raw = Get<engine::RawImage>(id, "raw image")) raw->set_uvRect(*value);
}

// Null stands for a missing element, while the text of an existing one, even when empty, goes
// through interp::NewString.
MonoString* TextGetText(std::int32_t id) {
  engine::Text* text = Get<engine::Text>(id, "text");
  return text ? interp::NewString(text->text()) : nullptr;
}

void TextSetText(std::int32_t id, MonoString* value) {
  if (engine::Text* text = Get<engine::Text>(id, "text")) text->set_text(interp::ToUtf8(value));
}

std::int32_t TextGetFontSize(std::int32_t id) {
  engine::Text* text = Get<engine::Text>(id, "text");
  return text ? text->fontSize() : 0;
}

void TextSetFontSize(std::int32_t id, std::int32_t value) {
  if (engine::Text* text = Get<engine::Text>(id, "text")) text->set_fontSize(value);
}

MonoBoolean SelectableGetInteractable(std::int32_t id) {
  engine::Selectable* s = Get<engine::Selectable>(id, "selectable");
  return s && s->interactable();
}

void SelectableSetInteractable(std::int32_t id, MonoBoolean value) {
  if (engine::Selectable* s = Get<engine::Selectable>(id, "selectable")) s->set_interactable(IsTrue(value));
}

// Resolves the button itself instead of using ClickEvent, because ScriptListeners::Add takes the
// button as well as its event, and the label passed along is built from the button's ToString.
void ButtonAddListener(std::int32_t id, MonoObject* call) {
  engine::Button* b = Get<engine::Button>(id, "button");
  ScriptDomain* d = b ? ScriptDomain::Current() : nullptr;
  if (!d) return;
  if (!ScriptListeners::Add(*d, *b, b->onClick(), call, "onClick of " + b->ToString()))
    detail::RaiseArgument("a click listener is a parameterless delegate of this town");
}

// Unlike adding, removing raises no argument error here, whether or not `call` was ever
// registered.
void ButtonRemoveListener(std::int32_t id, MonoObject* call) {
  engine::Event<>* event = ClickEvent(id);
  if (ScriptDomain* d = event ? ScriptDomain::Current() : nullptr) ScriptListeners::Remove(*d, *event, call);
}

void ButtonRemoveAllListeners(std::int32_t id) {
  engine::Event<>* event = ClickEvent(id);
  if (ScriptDomain* d = event ? ScriptDomain::Current() : nullptr) ScriptListeners::RemoveAll(*d, *event);
}

std::int32_t ButtonGetListenerCount(std::int32_t id) {
  engine::Event<>* event = ClickEvent(id);
  ScriptDomain* d = event ? ScriptDomain::Current() : nullptr;
  return d ? ScriptListeners::Count(*d, *event) : 0;
}

// Fires the event directly and not through ScriptListeners, so no domain is looked up here and the
// call is not narrowed to listeners that scripts added.
void ButtonInvoke(std::int32_t id) {
  if (engine::Event<>* event = ClickEvent(id)) event->Invoke();
}

// One internal call serves five Vector2 properties, chosen by number: 2, for example, reads
// anchorMin. The numbers must stay the same as in RectTransformSet and in the managed code that
// passes them.
void RectTransformGet(std::int32_t id, std::int32_t property, engine::Vector2* out) {
  engine::RectTransform* rt = Get<engine::RectTransform>(id, "rect transform");
  if (!rt) return;
  switch (property) {
    case 0:
      *out = rt->anchoredPosition();
      break;
    case 1:
      *out = rt->sizeDelta();
      break;
    case 2:
      *out = rt->anchorMin();
      break;
    case 3:
      *out = rt->anchorMax();
      break;
    case 4:
      *out = rt->pivot();
      break;
    // Reached only when the id resolved, since a missing element returns earlier without a word
    // about the property. `*out` stays unwritten.
    default:
      detail::RaiseArgument("no such rect transform property");
  }
}

// Mirrors the numbering of RectTransformGet; a property added to one switch needs the same number
// in the other, or a script would read one value and write another.
void RectTransformSet(std::int32_t id, std::int32_t property, const engine::Vector2* value) {
  engine::RectTransform* rt = Get<engine::RectTransform>(id, "rect transform");
  if (!rt) return;
  switch (property) {
    case 0:
      rt->set_anchoredPosition(*value);
      break;
    case 1:
      rt->set_sizeDelta(*value);
      break;
    case 2:
      rt->set_anchorMin(*value);
      break;
    case 3:
      rt->set_anchorMax(*value);
      break;
    case 4:
      rt->set_pivot(*value);
      break;
    default:
      detail::RaiseArgument("no such rect transform property");
  }
}

// The rect has its own call because it is an engine::Rect, not a Vector2, and it has no setter
// among these calls.
void RectTransformGetRect(std::int32_t id, engine::Rect* out) {
  if (engine::RectTransform* rt = Get<engine::RectTransform>(id, "rect transform")) *out = rt->rect();
}

}  // namespace NV::Plugin::IL::icalls
