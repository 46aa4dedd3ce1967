// Rendering the game's synthesised sounds, all of them once (what the first game scene pays).
#include <benchmark/benchmark.h>

#include "content/GameSounds.h"

namespace {

void BM_RenderEverySynthesizedClip(benchmark::State& state) {
    const auto names = content::SynthesizedClipNames();
    for (auto _ : state) {
        for (const std::string& name : names)
            benchmark::DoNotOptimize(content::RenderSynthesizedClip(name));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(names.size()));
}
BENCHMARK(BM_RenderEverySynthesizedClip)->Unit(benchmark::kMillisecond);

}  // namespace
