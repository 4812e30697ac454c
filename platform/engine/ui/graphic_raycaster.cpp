/*
 * Finds the graphics of one canvas under a pointer and appends them to the caller's list, topmost
 * first. Raycast leaves early when the canvas is off or the point lies outside the camera's view.
 * It then tests the entries of a draw order built once per call, leaving the graphic's own filter
 * walk for last. The hits are sorted by depth before being turned into results.
 */
#include "platform/engine/ui/graphic_raycaster.h"

#include <algorithm>

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/camera.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/detail/draw_order.h"
#include "platform/engine/ui/event_data.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/rect_transform_utility.h"

namespace engine {

Canvas* GraphicRaycaster::canvas() const {
  return GetComponent<Canvas>();
}

Camera* GraphicRaycaster::eventCamera() const {
  const Canvas* c = canvas();
  return c ? c->eventCamera() : nullptr;
}

void GraphicRaycaster::Raycast(PointerEventData& eventData, std::vector<RaycastResult>& resultAppendList) {
  Canvas* own = canvas();
  if (!own || !own->isActiveAndEnabled()) return;
  Camera* cam = eventCamera();
  const Vector2 point = eventData.position;
  if (cam) {
    const Vector3 v = cam->ScreenToViewportPoint(Vector3{point.x, point.y, 0});
    if (v.x < 0 || v.x > 1 || v.y < 0 || v.y > 1) return;
  }
  const Ray ray = RectTransformUtility::ScreenPointToRay(cam, point);
  const Vector3 view_forward = cam ? cam->transform()->forward() : Vector3::forward();

  struct Hit {
    Graphic* graphic;
    const detail::DrawnGraphic* entry;
    float distance;
    Vector3 world;
  };
  // Hits point into this vector, so it must stay alive and unchanged until the results are
  // written.
  const auto order = detail::BuildDrawOrder();
  std::vector<Hit> hits;
  for (const auto& entry : order) {
    Graphic* g = entry.graphic;
    if (entry.canvas != own || !g->raycastTarget()) continue;
    RectTransform* rt = g->rectTransform();
    if (!rt) continue;
    Vector3 world;
    if (!RectTransformUtility::ScreenPointToWorldPointInRectangle(rt, point, cam, world)) continue;
    if (!rt->rect().Contains(Vector2(rt->InverseTransformPoint(world)))) continue;
    // A rectangle turned edge-on gives a dot product of 0 and counts as reversed.
    if (ignoreReversedGraphics && Vector3::Dot(view_forward, rt->forward()) <= 0) continue;
    // Depth along the view direction, not the length of the ray: a point 4 ahead of the origin and
    // 3 to the side gives 4. Without a camera it is 0.
    const float distance = cam ? Vector3::Dot(world - ray.origin, view_forward) : 0.0f;
    if (cam && distance < 0) continue;
    if (!g->Raycast(point, cam)) continue;
    hits.push_back(Hit{g, &entry, distance, world});
  }
  std::stable_sort(hits.begin(), hits.end(),
                   [](const Hit& a, const Hit& b) { return a.entry->depth > b.entry->depth; });
  int index = 0;
  for (const Hit& h : hits) {
    RaycastResult r;
    r.gameObject = h.graphic->gameObject();
    r.module = this;
    r.distance = h.distance;
    // Counts from 0 in each call, whatever the list already holds from earlier raycasts.
    r.index = static_cast<float>(index++);
    r.depth = h.entry->depth;
    r.sortingLayer = h.entry->sorting->sortingLayerID();
    r.sortingOrder = h.entry->sorting->sortingOrder();
    r.worldPosition = h.world;
    // Forward points away from the viewer on a graphic that faces them, so the normal is its
    // negative.
    r.worldNormal = -h.graphic->transform()->forward();
    r.screenPosition = point;
    resultAppendList.push_back(std::move(r));
  }
}

void GraphicRaycaster::Fields(FieldList<GraphicRaycaster>& f) {
  f("ignoreReversedGraphics", &GraphicRaycaster::ignoreReversedGraphics);
  f("blockingObjects", &GraphicRaycaster::blockingObjects);
}

}  // namespace engine
