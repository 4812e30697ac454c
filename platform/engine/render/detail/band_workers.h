#pragma once
// A few worker threads that paint horizontal bands of one large paint call at once. Internal to
// platform/engine/render.
//
// A painter whose rows are independent of each other (each pixel's result depends on that pixel and the
// painter's read-only setup alone) hands its row range to `ForEachBand`; the rows are split into bands,
// each painted by one thread, and the call returns once every band is done, so the picture is the one a
// single thread paints. The band functions must not touch engine objects that cache lazily: painters work
// out what they need from the scene on the calling thread first.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine::detail {

class BandWorkers {
 public:
  // `threads` painting threads in all, the caller's among them; fewer than 2 paints on the caller alone.
  explicit BandWorkers(int threads);
  ~BandWorkers();
  BandWorkers(const BandWorkers&) = delete;
  BandWorkers& operator=(const BandWorkers&) = delete;

  int threads() const { return static_cast<int>(workers_.size()) + 1; }

  // Calls `paint(b0, b1)` over bands that together cover the rows [y0, y1) once, in parallel, and returns
  // when all are done. Runs on the caller alone when the work is small (`pixels` fewer than a band is
  // worth). One caller at a time.
  void ForEachBand(int y0, int y1, std::int64_t pixels, const std::function<void(int, int)>& paint);

 private:
  // One call as a worker copied it when it woke.
  struct Call {
    std::uint32_t generation = 0;
    const std::function<void(int, int)>* paint = nullptr;
    int y0 = 0;
    int y1 = 0;
    int bands = 0;
  };

  void Work();
  // Takes and paints bands of `call` until none is left or a newer call has begun.
  void Paint(const Call& call);

  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable start_;
  std::condition_variable done_;
  // The call being painted (guarded by `mutex_`), and how many of its bands are done.
  Call call_;
  int bands_done_ = 0;
  bool stopping_ = false;
  // The call's generation (high half) and its next band to take (low half): a band is taken only for
  // the call it belongs to, so a worker that wakes late never paints into a later call, and the caller
  // waits for the bands, not for workers that have not woken yet.
  std::atomic<std::uint64_t> next_ = 0;
};

// Calls `paint(y0, y1)` through `workers` when there are any, or directly.
inline void PaintBands(BandWorkers* workers, int y0, int y1, std::int64_t pixels,
                       const std::function<void(int, int)>& paint) {
  if (workers && y1 - y0 > 1)
    workers->ForEachBand(y0, y1, pixels, paint);
  else if (y1 > y0)
    paint(y0, y1);
}

}  // namespace engine::detail
