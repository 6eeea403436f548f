#pragma once

// Times the program's way of doing a job against a bare way of doing the same job in the same
// process, in turns (A B A B ...), so that a machine that speeds up or slows down during the run
// moves both. The figure to quote is the median of the ratios of each pair.

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

namespace zentrak::bench {

struct Clocks
{
    double wallMs = 0;
    double cpuMs = 0; // this thread's processor time: what a busy machine disturbs least
};

inline double nowMs(clockid_t clock)
{
    timespec ts{};
    clock_gettime(clock, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

template <typename F> Clocks timeOnce(F &&f)
{
    const double w = nowMs(CLOCK_MONOTONIC);
    const double c = nowMs(CLOCK_THREAD_CPUTIME_ID);
    f();
    return {nowMs(CLOCK_MONOTONIC) - w, nowMs(CLOCK_THREAD_CPUTIME_ID) - c};
}

inline double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Paired
{
    int runs = 0;
    double programWallMs = 0; // medians
    double floorWallMs = 0;
    double programCpuMs = 0;
    double floorCpuMs = 0;
    double wallRatio = 0; // median of the pairs' ratios
    double wallRatioMin = 0;
    double wallRatioMax = 0;
    double cpuRatio = 0;
};

// `program` and `floor` each do the whole job once; one pair of warm-up runs is not counted.
template <typename A, typename B> Paired pairRuns(int runs, A &&program, B &&floor)
{
    program();
    floor();
    std::vector<double> pw, fw, pc, fc, rw, rc;
    for (int i = 0; i < runs; ++i) {
        // Alternate which goes first, so neither always runs on a warmer cache.
        Clocks a, b;
        if (i % 2 == 0) {
            a = timeOnce(program);
            b = timeOnce(floor);
        } else {
            b = timeOnce(floor);
            a = timeOnce(program);
        }
        pw.push_back(a.wallMs);
        fw.push_back(b.wallMs);
        pc.push_back(a.cpuMs);
        fc.push_back(b.cpuMs);
        rw.push_back(b.wallMs > 0 ? a.wallMs / b.wallMs : 0);
        rc.push_back(b.cpuMs > 0 ? a.cpuMs / b.cpuMs : 0);
    }
    Paired p;
    p.runs = runs;
    p.programWallMs = median(pw);
    p.floorWallMs = median(fw);
    p.programCpuMs = median(pc);
    p.floorCpuMs = median(fc);
    p.wallRatio = median(rw);
    p.wallRatioMin = rw.empty() ? 0 : *std::min_element(rw.begin(), rw.end());
    p.wallRatioMax = rw.empty() ? 0 : *std::max_element(rw.begin(), rw.end());
    p.cpuRatio = median(rc);
    return p;
}

inline void printHeader(const char *what)
{
    std::printf("\n%s\n%-40s %5s %11s %11s %8s %15s %8s\n", what, "case", "runs", "program ms",
                "floor ms", "ratio", "ratio min-max", "cpu ratio");
}

inline void printRow(const std::string &name, const Paired &p)
{
    std::printf("%-40s %5d %11.2f %11.2f %8.2f %7.2f-%-7.2f %8.2f\n", name.c_str(), p.runs,
                p.programWallMs, p.floorWallMs, p.wallRatio, p.wallRatioMin, p.wallRatioMax,
                p.cpuRatio);
    std::fflush(stdout);
}

} // namespace zentrak::bench
