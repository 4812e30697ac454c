#pragma once
// What the suites over the built `lobby` program share: running it as a shell runs it, and reading back
// the files it wrote.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace app_testing {

// The whole file; empty when it is missing or cannot be read.
inline std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs LOBBY_PROGRAM with `args` (shell words, quoted by the caller) and `redirections` of its output, its
// input from /dev/null; its exit code, -1 when it did not exit on its own (a signal ended it).
inline int RunProgram(const std::string& args, const std::string& redirections) {
  const std::string command =
      std::string("'") + LOBBY_PROGRAM + "' " + args + " " + redirections + " < /dev/null";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace app_testing
