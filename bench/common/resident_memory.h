#pragma once
// The resident memory of the benchmark's own process, as the kernel counts it.
#include <fstream>
#include <optional>
#include <string>

namespace bench_support {

// VmRSS of /proc/self/status, in MB; nothing when it cannot be read.
inline std::optional<double> ResidentMegabytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return std::nullopt;
}

}  // namespace bench_support
