// IdleCurrency side of the side-by-side currency benchmark (bench/currency/run.sh runs it next
// to break_infinity.js under Node). Both sides make the same million pairs of amounts from 1 to
// 10^300 with the same generator (bench/currency/peer.js has its twin) and time one pass of
// add, multiply, compare and short suffix text over them. Each benchmark iteration is one pass;
// items_per_second is operations per second. The "check" counter is a per-pass result sum the
// runner compares with the peer's to show both did the same work.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/IdleCurrency.h"

namespace {

using MyCurrency::IdleCurrency;

constexpr std::size_t kPairs = 1000000;

// Numerical Recipes LCG; 32-bit so that Node computes exactly the same sequence.
struct Lcg {
    std::uint32_t state;
    std::uint32_t Next() {
        state = state * 1664525u + 1013904223u;
        return state;
    }
};

// m x 10^k with m in [1, 10) from 32 random bits (exact in a double) and k in [0, 300); 10^k is
// the correctly rounded double, as Number("1e" + k) gives in JavaScript.
double NextAmount(Lcg& rng, const std::vector<double>& pow10) {
    const double u = static_cast<double>(rng.Next()) / 4294967296.0;
    const double m = 1.0 + 9.0 * u;
    return m * pow10[rng.Next() % 300];
}

struct Pairs {
    std::vector<IdleCurrency> a;
    std::vector<IdleCurrency> b;
    std::uint32_t inputHash = 2166136261u;  // FNV-1a over the doubles' 32-bit halves
};

void HashDouble(std::uint32_t& h, double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    for (const std::uint32_t word :
         {static_cast<std::uint32_t>(bits), static_cast<std::uint32_t>(bits >> 32)}) {
        h ^= word;
        h *= 16777619u;
    }
}

const Pairs& GetPairs() {
    static const Pairs pairs = [] {
        std::vector<double> pow10(300);
        for (int k = 0; k < 300; ++k) {
            const std::string text = "1e" + std::to_string(k);
            std::from_chars(text.data(), text.data() + text.size(),
                            pow10[static_cast<std::size_t>(k)]);
        }
        Pairs p;
        p.a.reserve(kPairs);
        p.b.reserve(kPairs);
        Lcg rng{20240611u};
        for (std::size_t i = 0; i < kPairs; ++i) {
            const double x = NextAmount(rng, pow10);
            const double y = NextAmount(rng, pow10);
            HashDouble(p.inputHash, x);
            HashDouble(p.inputHash, y);
            // Built the way game code builds amounts from numbers: the scaling rule.
            p.a.emplace_back(x);
            p.b.emplace_back(y);
        }
        return p;
    }();
    return pairs;
}

void Finish(benchmark::State& state, double checkPerPass) {
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(kPairs));
    state.counters["check"] = checkPerPass;
    state.counters["input_hash"] = static_cast<double>(GetPairs().inputHash);
}

// Sum of decimal exponents in the peer's convention (mantissa in [1, 10)).
void BM_CurrencyAdd(benchmark::State& state) {
    const Pairs& p = GetPairs();
    std::int64_t sum = 0;
    for (auto _ : state) {
        sum = 0;
        for (std::size_t i = 0; i < kPairs; ++i) sum += (p.a[i] + p.b[i]).Exp() - 1;
        benchmark::DoNotOptimize(sum);
    }
    Finish(state, static_cast<double>(sum));
}
BENCHMARK(BM_CurrencyAdd)->Unit(benchmark::kMillisecond);

void BM_CurrencyMultiply(benchmark::State& state) {
    const Pairs& p = GetPairs();
    std::int64_t sum = 0;
    for (auto _ : state) {
        sum = 0;
        for (std::size_t i = 0; i < kPairs; ++i) sum += (p.a[i] * p.b[i]).Exp() - 1;
        benchmark::DoNotOptimize(sum);
    }
    Finish(state, static_cast<double>(sum));
}
BENCHMARK(BM_CurrencyMultiply)->Unit(benchmark::kMillisecond);

// Number of pairs with a < b.
void BM_CurrencyCompare(benchmark::State& state) {
    const Pairs& p = GetPairs();
    std::int64_t less = 0;
    for (auto _ : state) {
        less = 0;
        for (std::size_t i = 0; i < kPairs; ++i) less += IdleCurrency::Compare(p.a[i], p.b[i]) < 0;
        benchmark::DoNotOptimize(less);
    }
    Finish(state, static_cast<double>(less));
}
BENCHMARK(BM_CurrencyCompare)->Unit(benchmark::kMillisecond);

// Total characters of the short suffix texts ("12.35K", "1.5aa", ...).
void BM_CurrencyShortText(benchmark::State& state) {
    const Pairs& p = GetPairs();
    std::int64_t chars = 0;
    for (auto _ : state) {
        chars = 0;
        for (std::size_t i = 0; i < kPairs; ++i) {
            const std::string text = p.a[i].ToString();
            chars += static_cast<std::int64_t>(text.size());
        }
        benchmark::DoNotOptimize(chars);
    }
    Finish(state, static_cast<double>(chars));
}
BENCHMARK(BM_CurrencyShortText)->Unit(benchmark::kMillisecond);

}  // namespace
