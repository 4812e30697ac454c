/*
 * Builds the back-to-front list of graphics afresh on each call. Root canvases are put in
 * hierarchy order, each tree is walked depth first to fill groups, and the groups are then sorted
 * and flattened. A group holds the graphics that share one sorting canvas, so sorting moves whole
 * groups and leaves the hierarchy order inside each one intact. A group's index is also its order
 * of discovery, which settles ties.
 */
#include "platform/engine/ui/detail/draw_order.h"

#include <algorithm>
#include <tuple>

#include "platform/engine/detail/engine_impl.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/engine/transform.h"
#include "platform/engine/ui/camera.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/detail/ui_state.h"
#include "platform/engine/ui/graphic.h"

namespace engine::detail {
namespace {

// Sibling indices from the scene down to `t`, the scene's place first: the hierarchy order of objects.
std::vector<int> HierarchyKey(const Transform* t) {
  std::vector<int> key;
  // The walk goes upwards, so the indices come out deepest first and the scene last until the
  // reverse below.
  for (const Transform* p = t; p; p = p->parent()) key.push_back(p->GetSiblingIndex());
  auto& d = EngineImpl();
  const Scene* scene = t->gameObject()->scene();
  int scene_index = static_cast<int>(d.scenes.size());  // the persistent scene draws last
  for (std::size_t i = 0; i < d.scenes.size(); ++i)
    if (d.scenes[i].get() == scene) scene_index = static_cast<int>(i);
  key.push_back(scene_index);
  std::reverse(key.begin(), key.end());
  return key;
}

Canvas* EnabledCanvasOn(const GameObject* go) {
  for (Canvas* c : go->GetComponents<Canvas>())
    if (c->isActiveAndEnabled()) return c;
  return nullptr;
}

struct Group {
  Canvas* sorting = nullptr;
  std::vector<std::pair<Graphic*, Canvas*>> graphics;  // with each one's nearest canvas
};

void Collect(GameObject* go, Canvas* nearest, std::size_t group, std::vector<Group>& groups) {
  if (!go->activeInHierarchy()) return;
  // The object's own canvas is resolved before its graphics are gathered, so a graphic beside a
  // canvas belongs to that canvas.
  if (Canvas* c = EnabledCanvasOn(go); c && c != nearest) {
    nearest = c;
    // A nested canvas without its own sorting changes only `nearest`; its graphics stay in the
    // enclosing group. Groups are passed by index because push_back may move them.
    if (c->overrideSorting() && !c->isRootCanvas()) {
      groups.push_back(Group{c, {}});
      group = groups.size() - 1;
    }
  }
  // Parents are added before their children, so children draw on top.
  for (Graphic* g : go->GetComponents<Graphic>())
    if (g->isActiveAndEnabled()) groups[group].graphics.emplace_back(g, nearest);
  const auto kids = go->transform()->children();
  for (Transform* child : kids) Collect(child->gameObject(), nearest, group, groups);
}

// Sort key of a group: drawn in increasing order.
auto GroupKey(const Group& g, std::size_t discovered) {
  Canvas* root = g.sorting->rootCanvas();
  Camera* cam = root->eventCamera();
  // A root without an event camera sorts as an overlay, after every group that has one.
  const bool overlay = root->renderMode() == RenderMode::ScreenSpaceOverlay || !cam;
  const float cam_depth = overlay ? 0.0f : cam->depth;
  // Among canvases of one camera with equal sorting, the farther draws first.
  float distance = 0.0f;
  // Negated so that increasing order puts the farther first: canvases 10 and 5 units ahead give
  // -10 and -5.
  if (!overlay)
    distance = -Vector3::Dot(g.sorting->transform()->position() - cam->transform()->position(),
                             cam->transform()->forward());
  return std::make_tuple(overlay ? 1 : 0, cam_depth, g.sorting->sortingLayerID(), g.sorting->sortingOrder(),
                         distance, discovered);
}

}  // namespace

std::vector<DrawnGraphic> BuildDrawOrder() {
  std::vector<std::pair<std::vector<int>, Canvas*>> roots;
  for (const auto& ref : Ui().canvases) {
    Canvas* c = ref.get();
    if (c && c->isActiveAndEnabled() && c->isRootCanvas())
      roots.emplace_back(HierarchyKey(c->transform()), c);
  }
  // Keys compare element by element: {0, 2} precedes {0, 2, 1}, which precedes {1, 0}.
  std::sort(roots.begin(), roots.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

  std::vector<Group> groups;
  for (const auto& [key, root] : roots) {
    groups.push_back(Group{root, {}});
    Collect(root->gameObject(), nullptr, groups.size() - 1, groups);
  }

  std::vector<std::size_t> order(groups.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return GroupKey(groups[a], a) < GroupKey(groups[b], b); });

  std::vector<DrawnGraphic> out;
  for (std::size_t gi : order)
    for (const auto& [graphic, canvas] : groups[gi].graphics)
      out.push_back(DrawnGraphic{graphic, canvas, groups[gi].sorting, static_cast<int>(out.size())});
  return out;
}

}  // namespace engine::detail
