#pragma once
// Figures the frame-step benchmarks print: the median, mean and 90th percentile of
// the times per step, and the peak resident size of the process.
#include <algorithm>
#include <fstream>
#include <numeric>
#include <string>
#include <vector>

namespace korvanta::bench {

struct StepFigures {
  double median = 0;
  double mean = 0;
  double p90 = 0;
};

// Of a non-empty list of step times.
inline StepFigures stepFigures(std::vector<double> steps) {
  std::sort(steps.begin(), steps.end());
  const double mean = std::accumulate(steps.begin(), steps.end(), 0.0) / static_cast<double>(steps.size());
  return {steps[steps.size() / 2], mean, steps[steps.size() * 9 / 10]};
}

// The peak resident size in kB (VmHWM), -1 when the system does not tell.
inline long peakRssKb() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

}  // namespace korvanta::bench
