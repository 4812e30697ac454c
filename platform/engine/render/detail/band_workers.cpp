#include "platform/engine/render/detail/band_workers.h"

#include <algorithm>
#include <utility>

namespace engine::detail {
namespace {

// Below this many pixels the hand-over costs more than the painting saves.
constexpr std::int64_t kPixelsWorthSplitting = 32 * 1024;
constexpr int kBandsPerThread = 4;

// The rows of band `i` of `bands` over [y0, y1).
std::pair<int, int> Band(int y0, int y1, int bands, int i) {
  const std::int64_t rows = y1 - y0;
  return {y0 + static_cast<int>(rows * i / bands), y0 + static_cast<int>(rows * (i + 1) / bands)};
}

}  // namespace

BandWorkers::BandWorkers(int threads) {
  for (int i = 1; i < threads; ++i) workers_.emplace_back([this] { Work(); });
}

BandWorkers::~BandWorkers() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  start_.notify_all();
  for (std::thread& t : workers_) t.join();
}

void BandWorkers::ForEachBand(int y0, int y1, std::int64_t pixels,
                              const std::function<void(int, int)>& paint) {
  // More bands than threads, taken in turn: a thread whose bands hold little work takes more of them.
  const int bands = std::min(threads() * kBandsPerThread, y1 - y0);
  if (workers_.empty() || bands < 2 || pixels < kPixelsWorthSplitting) {
    if (y1 > y0) paint(y0, y1);
    return;
  }
  Call call;
  {
    std::lock_guard lock(mutex_);
    call = Call{.generation = call_.generation + 1, .paint = &paint, .y0 = y0, .y1 = y1, .bands = bands};
    call_ = call;
    bands_done_ = 0;
    next_.store(static_cast<std::uint64_t>(call.generation) << 32);
  }
  start_.notify_all();
  Paint(call);
  std::unique_lock lock(mutex_);
  done_.wait(lock, [&] { return bands_done_ == bands; });
}

void BandWorkers::Paint(const Call& call) {
  for (;;) {
    std::uint64_t next = next_.load();
    do {
      if (static_cast<std::uint32_t>(next >> 32) != call.generation ||
          static_cast<int>(next & 0xffffffffu) >= call.bands)
        return;
    } while (!next_.compare_exchange_weak(next, next + 1));
    // The band is taken: its caller waits for it, so `paint` is alive until it is reported done.
    const auto [b0, b1] = Band(call.y0, call.y1, call.bands, static_cast<int>(next & 0xffffffffu));
    (*call.paint)(b0, b1);
    std::lock_guard lock(mutex_);
    if (++bands_done_ == call.bands) done_.notify_all();
  }
}

void BandWorkers::Work() {
  std::uint32_t seen = 0;
  for (;;) {
    Call call;
    {
      std::unique_lock lock(mutex_);
      start_.wait(lock, [&] { return stopping_ || call_.generation != seen; });
      if (stopping_) return;
      seen = call_.generation;
      call = call_;
    }
    Paint(call);
  }
}

}  // namespace engine::detail
