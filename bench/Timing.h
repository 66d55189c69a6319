#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace bench {

// User and system time of every thread of the process so far, in seconds: what a step costs on a
// busy machine, where wall time also counts the other programs.
inline double cpuSeconds()
{
#ifdef Q_OS_UNIX
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
#else
    return double(std::clock()) / CLOCKS_PER_SEC;
#endif
}

struct Step
{
    int runs; // in each round
    std::function<void()> run;
};

// Nanoseconds per run of each step, the median of several rounds. The steps take turns in every
// round, so that a machine slowing down or speeding up meanwhile weighs on all of them alike.
inline std::vector<double> nanosecondsPerInTurn(const std::vector<Step>& steps)
{
    constexpr int Rounds = 7;
    std::vector<std::vector<double>> rounds(steps.size());
    for (int round = 0; round < Rounds; ++round) {
        for (std::size_t s = 0; s < steps.size(); ++s) {
            QElapsedTimer timer;
            timer.start();
            for (int i = 0; i < steps[s].runs; ++i)
                steps[s].run();
            rounds[s].push_back(double(timer.nsecsElapsed()) / steps[s].runs);
        }
    }
    std::vector<double> medians;
    for (std::vector<double>& times : rounds) {
        std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
        medians.push_back(times[times.size() / 2]);
    }
    return medians;
}

// Nanoseconds per run of the step, the median of several rounds.
inline double nanosecondsPer(int runs, const std::function<void()>& step)
{
    return nanosecondsPerInTurn({{runs, step}}).front();
}

// The floor for reading text: nanoseconds for std::getline over the same bytes.
inline double getlineScan(const QByteArray& bytes, int runs)
{
    return nanosecondsPer(runs, [&] {
        std::istringstream in(bytes.toStdString());
        std::string line;
        std::size_t total = 0;
        while (std::getline(in, line))
            total += line.size();
        if (total == 0)
            std::printf("nothing scanned\n");
    });
}

} // namespace bench
