// lobby-pack: builds one asset bundle from a folder of prefabs, scenes, images, sounds and text files.
#include <iostream>
#include <string>
#include <vector>

#include "platform/engine/bundle/bundle_packer.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return engine::RunPackCommand(args, std::cout, std::cerr);
}
