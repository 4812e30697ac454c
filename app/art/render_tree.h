#pragma once
// Rendering the recipes of a folder tree: every "<name>.art.json" (recipe.h) becomes the PNGs it names
// and every "<name>.tune.json" (tune.h) the WAVs it names, in the recipe's own folder; the recipes
// themselves are removed. A made file may not replace a file already there (a committed file or another
// recipe's), so that two sources of one name are caught.
#include <filesystem>
#include <string>
#include <vector>

#include "app/art/painter.h"

namespace art {

inline constexpr const char* kArtSuffix = ".art.json";
inline constexpr const char* kTuneSuffix = ".tune.json";

bool IsRecipe(const std::filesystem::path& file);

// Renders every recipe under `folder` in place. False with `error` naming the recipe and the member at
// fault; files made before the failure stay. `made` (optional) receives the files written.
bool RenderRecipes(const std::filesystem::path& folder, const Fonts& fonts, std::string& error,
                   std::vector<std::filesystem::path>* made = nullptr);

// Makes `to` a copy of `from` with every recipe rendered: `to` is emptied first.
bool CopyRendered(const std::filesystem::path& from, const std::filesystem::path& to, const Fonts& fonts,
                  std::string& error);

}  // namespace art
