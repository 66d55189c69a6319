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

// Nanoseconds per run of the step, the median of several rounds.
inline double nanosecondsPer(int runs, const std::function<void()>& step)
{
    std::vector<double> rounds;
    for (int round = 0; round < 7; ++round) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < runs; ++i)
            step();
        rounds.push_back(double(timer.nsecsElapsed()) / runs);
    }
    std::nth_element(rounds.begin(), rounds.begin() + rounds.size() / 2, rounds.end());
    return rounds[rounds.size() / 2];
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
