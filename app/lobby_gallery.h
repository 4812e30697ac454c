#pragma once
// Every lobby panel a person can look at, as one table: its name (what `--show` and `--gallery` take),
// how to open it with the sample data it needs over a started app, and how long its entrance takes. A
// panel added to the lobby is one more row.
//
// The gallery opens each panel in turn, alone on the screen, at a notched phone's and a tablet's size,
// writes "<name>-phone.png" and "<name>-tablet.png" and a contact sheet "index.html" naming each.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lobby_app {

struct GalleryPanel {
  const char* name = "";
  // What the picture shows, for the contact sheet.
  const char* caption = "";
  // Opens the panel with its sample data; the app has started and no panel is open.
  std::function<void()> open{};
  // Holds once the panel is up; its entrance is timed from then. Null: at once.
  std::function<bool()> ready{};
  // Game seconds from `ready` to the picture: the entrance animations have played.
  double settle_seconds = 1.0;
  // Takes down what closing every panel does not (the parental gate has a canvas of its own). Null: nothing.
  std::function<void()> close{};
};

const std::vector<GalleryPanel>& GalleryPanels();
// The row named `name`; null for a name that is no panel.
const GalleryPanel* FindGalleryPanel(std::string_view name);
// "welcome, loading, ..." for messages.
std::string GalleryPanelNames();

// Writes the contact sheet of `panels` (their pictures "<name>-<size>.png" beside it) into `folder`.
bool WriteGalleryIndex(const std::string& folder, const std::vector<const GalleryPanel*>& panels,
                       const std::vector<std::string>& sizes, std::string& error);

}  // namespace lobby_app
