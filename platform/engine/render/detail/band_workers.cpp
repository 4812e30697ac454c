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
  {
    std::lock_guard lock(mutex_);
    paint_ = &paint;
    y0_ = y0;
    y1_ = y1;
    bands_ = bands;
    next_band_.store(0, std::memory_order_relaxed);
    pending_ = static_cast<int>(workers_.size());
    ++generation_;
  }
  start_.notify_all();
  PaintTaken();
  std::unique_lock lock(mutex_);
  done_.wait(lock, [this] { return pending_ == 0; });
  paint_ = nullptr;
}

void BandWorkers::PaintTaken() {
  // The call's fields stay put until every worker has reported back.
  for (int band = next_band_.fetch_add(1); band < bands_; band = next_band_.fetch_add(1)) {
    const auto [b0, b1] = Band(y0_, y1_, bands_, band);
    (*paint_)(b0, b1);
  }
}

void BandWorkers::Work() {
  std::uint64_t seen = 0;
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      start_.wait(lock, [&] { return stopping_ || generation_ != seen; });
      if (stopping_) return;
      seen = generation_;
    }
    PaintTaken();
    std::lock_guard lock(mutex_);
    if (--pending_ == 0) done_.notify_one();
  }
}

}  // namespace engine::detail
