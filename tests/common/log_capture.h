#pragma once
// Collects engine log lines while alive, so tests can assert on expected errors and warnings.
#include <mutex>
#include <string>
#include <vector>

#include "platform/engine/log.h"

namespace testing_support {

struct LogLine {
  std::string text;
  std::string stack;
  engine::LogType type;
};

class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogLine> lines() const;
  // Lines whose text contains `needle` (any type).
  int Count(const std::string& needle) const;
  int Count(engine::LogType type) const;
  bool Contains(const std::string& needle) const { return Count(needle) > 0; }
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<LogLine> lines_;
  engine::Debug::ListenerToken token_;
};

}  // namespace testing_support
