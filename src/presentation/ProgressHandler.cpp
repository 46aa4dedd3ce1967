/*
 * Maps the number of unlocked parts to one of four consecutive phases and shows it on a slider,
 * two images and a text. SetProgress runs at Awake and must be called again when the count
 * changes; it asks PhaseFor for the phase, and reports missing widgets by throwing to its own
 * catch block.
 */
#include "presentation/ProgressHandler.h"

#include <cmath>
#include <sstream>
#include <stdexcept>

#include "core/Constant.h"
#include "engine/base/Log.h"

namespace {

// Share of the way from `from` to `to`, in whole percent; an empty phase counts as 0.
int Percent(long long n, long long from, long long to) {
    // Also keeps the division below from dividing by zero.
    if (to == from) return 0;
    // Multiplies before dividing and drops the fraction: n = 7 between 5 and 12 gives 200 / 7 =
    // 28.
    return static_cast<int>((n - from) * 100 / (to - from));
}

// Whole values go through an integer, so 1000000 is not printed as 1e+06; the 1e9 limit keeps the
// cast in range.
std::string NumberText(float v) {
    std::ostringstream out;
    if (v == std::floor(v) && std::fabs(v) < 1e9f) {
        out << static_cast<long long>(v);
    } else {
        out << v;
    }
    return out.str();
}

}  // namespace

std::optional<ProgressHandler::Phase> ProgressHandler::PhaseFor(int n, int e1, int e2, int e3,
                                                                int e4) {
    // The ends must ascend, and each belongs to the phase it closes. With ends 5, 12, 20 and 30, n
    // = 5 gives 100 percent of phase 0 and n = 6 gives 14 percent of phase 1.
    if (n <= e1) return Phase{Percent(n, 0, e1), 0};
    if (n <= e2) return Phase{Percent(n, e1, e2), 1};
    if (n <= e3) return Phase{Percent(n, e2, e3), 2};
    if (n <= e4) return Phase{Percent(n, e3, e4), 3};
    return std::nullopt;
}

void ProgressHandler::Awake() {
    SetProgress();
}

void ProgressHandler::SetProgress() {
    try {
        const int n = Constant::Get_UpgradeOrgan() + 1;
        engine::ui::Slider* slider = progressSlider.get();
        if (!slider) throw std::runtime_error("no progress slider");
        // Past the fourth end the slider and pictures stay as they are, and the text below repeats
        // the slider's value.
        if (auto phase = PhaseFor(n, firstPhaseEndValue, secondPhaseEndValue, thirdPhaseEndValue,
                                  forthPhaseEndValue)) {
            slider->SetValue(static_cast<float>(phase->sliderValue));
            const auto index = static_cast<std::size_t>(phase->baseSprite);
            if (!baseImage || !finalImage) throw std::runtime_error("no phase images");
            // at() throws when the list is too short, which the catch below logs. Phase 3 reads
            // indices 3 and 4.
            baseImage->sprite = upgrationSprites.at(index);
            finalImage->sprite = upgrationSprites.at(index + 1);
        }
        if (!perc) throw std::runtime_error("no percentage text");
        perc->text = NumberText(slider->value()) + Constant::GetPerc();
    } catch (const std::exception&) {
        engine::Log::Error("Catch exception");
    }
}
