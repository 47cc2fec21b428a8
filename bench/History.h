#pragma once
// One measure on a small and a large history: the books filled to the small
// size and the measure sampled, then to the large size and sampled again, in
// turns; ratio is the large history's median over the small one's (1.0: flat
// in the size of the books). The sizes and the goal are the benchmark's.
//
//   bench::LargeOverSmall(state, {1000, 100000}, fill, [&] { return msOfOneReach(); }, 1.5,
//                         "newest invoice in the credit-note chooser");

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QString>
#include <QWidget>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace tallora::bench {

struct HistorySizes {
    int small = 1000;
    int large = 100000;
};

inline double MedianOf(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// `fill(n)` makes the history n documents (or moves) long; `sample()` runs
// the measure once and returns its milliseconds, or a negative figure when
// it failed (the benchmark is then marked with `failure`). The two sizes take
// turns `rounds` times, `samples` each turn, so that a change of the
// machine's load falls on both.
inline void LargeOverSmall(benchmark::State& state, HistorySizes sizes,
                           const std::function<void(int)>& fill,
                           const std::function<double()>& sample, int samples, double goal,
                           const char* label, const char* failure = "the measure failed",
                           int rounds = 2) {
    std::vector<double> small, large;
    double total = 0;
    for (auto _ : state) {
        for (int round = 0; round < rounds; ++round)
            for (const int size : {sizes.small, sizes.large}) {
                fill(size);
                if (sample() < 0) { // the first one warms the caches up
                    state.SkipWithError(failure);
                    return;
                }
                for (int i = 0; i < samples; ++i) {
                    const double took = sample();
                    if (took < 0) {
                        state.SkipWithError(failure);
                        return;
                    }
                    (size == sizes.small ? small : large).push_back(took);
                    total += took;
                }
            }
        state.SetIterationTime(total / 1000.0);
    }
    const double s = MedianOf(small), l = MedianOf(large);
    state.counters["program_ms"] = l;
    state.counters["baseline_ms"] = s;
    state.counters["ratio"] = s > 0 ? l / s : 0;
    state.counters["goal_at_most"] = goal;
    state.counters["small_history"] = sizes.small;
    state.counters["large_history"] = sizes.large;
    state.SetLabel(std::string(label) + ", large over small history");
}

// Milliseconds `work` took.
inline double MillisecondsOf(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// Set once the watched widget has been drawn and the repaint has returned to
// the event loop (the drawing flushed to the screen).
class OnScreen : public QObject {
public:
    explicit OnScreen(QWidget* watched) : QObject(watched) { watched->installEventFilter(this); }
    bool shown = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !painted_) {
            painted_ = true;
            QMetaObject::invokeMethod(
                this, [this] { shown = true; }, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool painted_ = false;
};

// Milliseconds from `open` (a menu item's click, which returns the window it
// opened, or null) to that window drawn on the screen; negative when no
// window opened.
inline double MillisecondsToScreen(const std::function<QWidget*()>& open) {
    QCoreApplication::processEvents();
    const auto start = std::chrono::steady_clock::now();
    QWidget* window = open();
    if (!window)
        return -1;
    auto* probe = new OnScreen(window);
    while (!probe->shown)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

} // namespace tallora::bench
