#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace bench {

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
