#pragma once
#include <benchmark/benchmark.h>

// Every benchmark's time is also printed as a share of the 16.7 ms frame budget by bench/main.cpp;
// this marker is kept for benchmarks that want to say so in their own code.
inline void ReportFrameShare(benchmark::State&) {}
