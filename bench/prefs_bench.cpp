// The cost of a preference write that is on disk when the call returns (WAL, synchronous=FULL),
// against the cost of a read served from memory. The store lives under /var/tmp, which is on
// the disk (not tmpfs) here, so each write pays a real fsync.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/prefs/SqlitePreferenceStore.h"

namespace {

namespace fs = std::filesystem;

class BenchDir {
  public:
    BenchDir()
        : path_(fs::path("/var/tmp") / ("marrow-prefs-bench-" + std::to_string(::getpid()))) {
        fs::remove_all(path_);
    }
    ~BenchDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    [[nodiscard]] const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

// Median and 99th percentile of the samples, in microseconds.
void ReportPercentiles(benchmark::State& state, std::vector<double>& samplesUs) {
    if (samplesUs.empty()) return;
    std::sort(samplesUs.begin(), samplesUs.end());
    const std::size_t n = samplesUs.size();
    const auto p99 = static_cast<std::size_t>(std::ceil(0.99 * static_cast<double>(n))) - 1;
    state.counters["median_us"] = samplesUs[n / 2];
    state.counters["p99_us"] = samplesUs[std::min(p99, n - 1)];
    state.counters["max_us"] = samplesUs.back();
}

// Arg 0: an int value; arg 1: a currency text as the shops save it.
void BM_PrefWriteCommitted(benchmark::State& state) {
    engine::Log::SetPrintLevel(engine::LogLevel::Error);
    BenchDir dir;
    auto store = engine::SqlitePreferenceStore::Open(dir.path());
    const bool text = state.range(0) == 1;
    const std::string keys[] = {"mainCoins", "currentLevel", "skill_3", "RobotHealth"};
    std::vector<double> samples;
    samples.reserve(4096);
    int i = 0;
    for (auto _ : state) {
        const std::string& key = keys[i % 4];
        const auto start = std::chrono::steady_clock::now();
        if (text) {
            store->SetString(key, std::to_string(1000 + i) + ".25e12");
        } else {
            store->SetInt(key, i);
        }
        const auto end = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(end - start).count();
        state.SetIterationTime(seconds);
        samples.push_back(seconds * 1e6);
        ++i;
    }
    if (!store->Persistent()) state.SkipWithError("the store could not write to disk");
    ReportPercentiles(state, samples);
}
BENCHMARK(BM_PrefWriteCommitted)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(2000)
    ->Unit(benchmark::kMicrosecond);

void BM_PrefReadCached(benchmark::State& state) {
    engine::Log::SetPrintLevel(engine::LogLevel::Error);
    BenchDir dir;
    auto store = engine::SqlitePreferenceStore::Open(dir.path());
    for (int k = 0; k < 200; ++k) store->SetInt("skill_" + std::to_string(k), k);
    for (auto _ : state) {
        int value = store->GetInt("skill_117", 0);
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_PrefReadCached)->Unit(benchmark::kNanosecond);

}  // namespace
