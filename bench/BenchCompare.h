#pragma once
// Timing an operator against the bare library calls it makes, in one run.
#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>

namespace vxbench {

inline double secondsOf(const std::function<void()> &fn)
{
    const auto start = std::chrono::steady_clock::now();
    fn();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Times the operator and the bare calls once per iteration, in alternating
// order so neither always runs on a warm cache; the reported iteration time
// is the operator's. When given, idle runs after both, as the event loop does
// after a change, and is reported apart. Counters: op_ms, bare_ms, ratio.
inline void compare(benchmark::State &state, const std::function<void()> &runOperator,
                    const std::function<void()> &runBare, const std::function<void()> &idle = {})
{
    double operatorSeconds = 0.0;
    double bareSeconds = 0.0;
    double idleSeconds = 0.0;
    bool operatorFirst = true;
    for (auto _ : state) {
        double op = 0.0;
        double bare = 0.0;
        if (operatorFirst) {
            op = secondsOf(runOperator);
            bare = secondsOf(runBare);
        } else {
            bare = secondsOf(runBare);
            op = secondsOf(runOperator);
        }
        operatorFirst = !operatorFirst;
        operatorSeconds += op;
        bareSeconds += bare;
        if (idle)
            idleSeconds += secondsOf(idle);
        state.SetIterationTime(op);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["op_ms"] = operatorSeconds / n * 1e3;
    state.counters["bare_ms"] = bareSeconds / n * 1e3;
    state.counters["ratio"] = operatorSeconds / bareSeconds;
    if (idle)
        state.counters["idle_ms"] = idleSeconds / n * 1e3;
}

} // namespace vxbench
