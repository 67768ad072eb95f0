#pragma once
#include <benchmark/benchmark.h>

// Every benchmark's time is also printed as a share of the 16.7 ms frame budget by bench/main.cpp.
