/*
 * Registers a listener with the engine log for the object's lifetime and copies each delivered
 * line into a vector; one mutex guards those appends against the queries, which return copies or
 * counts made under the lock.
 */
#include "tests/common/log_capture.h"

namespace testing_support {

LogCapture::LogCapture() {
  // The lambda captures this, so the destructor must remove the token before the members go.
  token_ = engine::Debug::AddListener([this](const std::string& text, const std::string& stack,
                                             engine::LogType type) {
    std::lock_guard lock(mutex_);
    lines_.push_back({text, stack, type});
  });
}

LogCapture::~LogCapture() { engine::Debug::RemoveListener(token_); }

std::vector<LogLine> LogCapture::lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

int LogCapture::Count(const std::string& needle) const {
  std::lock_guard lock(mutex_);
  int n = 0;
  for (const auto& l : lines_) n += l.text.find(needle) != std::string::npos;
  return n;
}

int LogCapture::Count(engine::LogType type) const {
  std::lock_guard lock(mutex_);
  int n = 0;
  for (const auto& l : lines_) n += l.type == type;
  return n;
}

void LogCapture::Clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

}  // namespace testing_support
