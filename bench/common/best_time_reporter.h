#pragma once
// The reporter the benchmark programs share: every run goes to the console as usual, and the best time
// per iteration of each benchmark is kept over its repetitions (the least disturbed one on a loaded
// machine), so that a measured case can be printed as a ratio of its baseline from the same run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace bench_support {

class BestTimeReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      std::string name = run.run_name.function_name;
      if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
      const double seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
      all_[name].push_back(seconds);
      auto [it, added] = best_.emplace(std::move(name), seconds);
      if (!added && seconds < it->second) it->second = seconds;
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // The best real time per iteration, in seconds, of the benchmark registered as `name` (with "/" and
  // its arguments when it has any, as "BusInt/10"); nothing when it never completed a run.
  std::optional<double> Best(const std::string& name) const {
    const auto it = best_.find(name);
    if (it == best_.end()) return std::nullopt;
    return it->second;
  }

  // How far the repetitions of `name` lie apart: their standard deviation over their mean (one
  // disturbed repetition moves it by its share, not by all of its distance); nothing without two runs.
  std::optional<double> Spread(const std::string& name) const {
    const auto it = all_.find(name);
    if (it == all_.end() || it->second.size() < 2) return std::nullopt;
    const std::vector<double>& times = it->second;
    double mean = 0;
    for (double t : times) mean += t;
    mean /= static_cast<double>(times.size());
    if (mean <= 0) return std::nullopt;
    double squares = 0;
    for (double t : times) squares += (t - mean) * (t - mean);
    return std::sqrt(squares / static_cast<double>(times.size() - 1)) / mean;
  }

  // Prints "ratio <label>: <measured / baseline>", two decimals; prints nothing unless both completed
  // and the baseline took time.
  void PrintRatio(const std::string& label, const std::string& measured, const std::string& baseline) const {
    const std::optional<double> m = Best(measured);
    const std::optional<double> b = Best(baseline);
    if (!m || !b || *b <= 0) return;
    std::printf("ratio %s: %.2f\n", label.c_str(), *m / *b);
  }

 private:
  std::map<std::string, double> best_;
  std::map<std::string, std::vector<double>> all_;
};

}  // namespace bench_support
