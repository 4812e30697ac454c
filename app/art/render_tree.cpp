/*
 * Turns the recipes in a folder tree into image and sound files, in place or in a fresh copy.
 * CopyRendered duplicates the tree and runs RenderRecipes on the copy, so the source keeps its
 * recipes. RenderRecipes collects the recipe paths and passes them one by one to RenderOne, which
 * parses, renders, writes through WriteNew and deletes the recipe last. The first failure ends the
 * run and leaves its text in error.
 */
#include "app/art/render_tree.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

#include "app/art/recipe.h"
#include "app/art/tune.h"

namespace art {
namespace fs = std::filesystem;
namespace {

// The size is checked before anything is read, so a file over the limit is not loaded into memory;
// one of exactly `limit` bytes passes.
bool ReadText(const fs::path& file, std::size_t limit, std::string& text, std::string& error) {
  std::error_code ec;
  const auto size = fs::file_size(file, ec);
  if (ec) {
    error = file.string() + ": can't read";
    return false;
  }
  if (size > limit) {
    error = file.string() + ": " + std::to_string(size) + " bytes, more than the limit of " +
            std::to_string(limit);
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  text = std::move(ss).str();
  return true;
}

bool WriteNew(const fs::path& file, const std::vector<std::uint8_t>& bytes, std::string& error) {
  std::error_code ec;
  if (fs::exists(file, ec)) {
    error = file.string() + ": already there; a recipe may not replace another file";
    return false;
  }
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Writes are buffered, so a full disk may show only at the flush.
  if (!out.flush()) {
    error = file.string() + ": can't write";
    return false;
  }
  return true;
}

bool RenderOne(const fs::path& recipe, Painter& painter, std::string& error, std::vector<fs::path>* made) {
  const std::string name = recipe.filename().string();
  std::string text, why;
  // Whatever isn't art is read as a tune, so callers must pass only paths that IsRecipe accepts.
  const bool art = name.ends_with(kArtSuffix);
  if (!ReadText(recipe, art ? kMaxRecipeBytes : kMaxTuneBytes, text, error)) return false;
  const fs::path dir = recipe.parent_path();
  if (art) {
    auto r = ReadRecipe(text, why);
    if (!r) {
      error = recipe.string() + ": " + why;
      return false;
    }
    for (const ImageRecipe& image : r->images) {
      Pixels px;
      if (!painter.Paint(image, px, why)) {
        error = recipe.string() + ": " + why;
        return false;
      }
      const auto png = EncodePng(px);
      if (png.empty()) {
        error = recipe.string() + ": " + image.file + ": can't encode";
        return false;
      }
      if (!WriteNew(dir / image.file, png, error)) return false;
      if (made) made->push_back(dir / image.file);
    }
  } else {
    auto tunes = ReadTunes(text, why);
    if (!tunes) {
      error = recipe.string() + ": " + why;
      return false;
    }
    for (const Tune& t : *tunes) {
      if (!WriteNew(dir / t.file, EncodeWav(Synthesize(t)), error)) return false;
      if (made) made->push_back(dir / t.file);
    }
  }
  // Removed only once all its files are written: a failure above leaves the recipe in place beside
  // the files already made.
  std::error_code ec;
  fs::remove(recipe, ec);
  if (ec) {
    error = recipe.string() + ": can't remove";
    return false;
  }
  return true;
}

}  // namespace

bool IsRecipe(const fs::path& file) {
  const std::string name = file.filename().string();
  return name.ends_with(kArtSuffix) || name.ends_with(kTuneSuffix);
}

bool RenderRecipes(const fs::path& folder, const Fonts& fonts, std::string& error,
                   std::vector<fs::path>* made) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    error = folder.string() + ": not a folder";
    return false;
  }
  // The list is complete before the first recipe is rendered, because rendering adds and removes
  // files in the very folders being walked.
  std::vector<fs::path> recipes;
  for (auto it = fs::recursive_directory_iterator(folder, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
    if (it->is_regular_file() && IsRecipe(it->path())) recipes.push_back(it->path());
  if (ec) {
    error = folder.string() + ": can't list";
    return false;
  }
  // Directory order is unspecified; sorting fixes the rendering order, and with it which recipe
  // gets the blame for a name clash.
  std::sort(recipes.begin(), recipes.end());
  Painter painter(fonts);
  for (const fs::path& r : recipes)
    if (!RenderOne(r, painter, error, made)) return false;
  return true;
}

bool CopyRendered(const fs::path& from, const fs::path& to, const Fonts& fonts, std::string& error) {
  std::error_code ec;
  if (!fs::is_directory(from, ec)) {
    error = from.string() + ": not a folder";
    return false;
  }
  fs::remove_all(to, ec);
  fs::create_directories(to, ec);
  fs::copy(from, to, fs::copy_options::recursive, ec);
  if (ec) {
    error = "can't copy " + from.string() + " to " + to.string() + ": " + ec.message();
    return false;
  }
  return RenderRecipes(to, fonts, error);
}

}  // namespace art
