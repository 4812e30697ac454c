// lobby-art: renders the art and tune recipes of a folder tree (app/art/render_tree.h).
//
//   lobby-art SOURCE OUT         OUT becomes a copy of SOURCE with every recipe rendered
//   lobby-art --in-place FOLDER  renders FOLDER's recipes where they are and removes them
#include <iostream>
#include <string>

#include "app/art/render_tree.h"

int main(int argc, char** argv) {
  const std::string usage = "usage: lobby-art SOURCE OUT | lobby-art --in-place FOLDER\n";
  if (argc != 3) {
    std::cerr << usage;
    return 2;
  }
  std::string error;
  const std::string first = argv[1];
  const bool ok = first == "--in-place" ? art::RenderRecipes(argv[2], art::Fonts{}, error)
                                        : art::CopyRendered(argv[1], argv[2], art::Fonts{}, error);
  if (!ok) {
    std::cerr << "lobby-art: error: " << error << "\n";
    return 1;
  }
  return 0;
}
