#pragma once

#include <QElapsedTimer>
#include <algorithm>
#include <functional>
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

} // namespace bench
