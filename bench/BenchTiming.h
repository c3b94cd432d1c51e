/*
 * Benchmark timing: seconds elapsed on the steady clock, and a median.
 */
#pragma once
#include <algorithm>
#include <chrono>
#include <vector>

inline double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

inline double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    /* Works on a copy; empty gives 0. Example: {4,1,3,2} sorts to {1,2,3,4}, giving (2+3)/2 = 2.5. */
    return n == 0 ? 0.0 : (n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2);
}
