#pragma once
// Figures the frame-step benchmarks print: the median, mean and 90th percentile of
// the times per step, and the peak resident size of the process.
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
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

// The times of steps in ms: by the wall clock, and of the processor for the thread that
// takes them (the ui thread).
struct StepTimes {
  std::vector<double> wall;
  std::vector<double> cpu;

  template <typename Step>
  void time(Step&& step) {
    timespec c0{}, c1{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &c0);
    const auto t0 = std::chrono::steady_clock::now();
    step();
    wall.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &c1);
    cpu.push_back(static_cast<double>(c1.tv_sec - c0.tv_sec) * 1e3 +
                  static_cast<double>(c1.tv_nsec - c0.tv_nsec) / 1e6);
  }
  // Prints the thread's figures of a step, and gives the wall clock's (of at least one step).
  StepFigures figures() const {
    const StepFigures thread = stepFigures(cpu);
    std::printf("cpu of the ui thread per step: median %.2f ms, mean %.2f ms, 90th percentile %.2f ms\n",
                thread.median, thread.mean, thread.p90);
    return stepFigures(wall);
  }
};

// The peak resident size in kB (VmHWM), -1 when the system does not tell.
inline long peakRssKb() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

}  // namespace korvanta::bench
