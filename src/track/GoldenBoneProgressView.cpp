/*
 * Plays the bone count over into the golden human's percentage. Start shows the values from before
 * the level, clones the figure and starts BoneConsume, which launches one BoneFlight per icon and
 * redraws the numbers each frame until all have landed. The flights share _particleCollectCount
 * with it: each landing raises the count, and the texts and the figure are worked out from it.
 * Finish then draws the end values and shows the next button. The three totals must be set before
 * Start, which derives the number of icons from them.
 */
#include "track/GoldenBoneProgressView.h"

#include <algorithm>
#include <string>

#include "core/Constant.h"
#include "core/SceneId.h"
#include "engine/animation/Ease.h"
#include "engine/base/Log.h"
#include "engine/base/Math.h"
#include "engine/base/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Templates.h"
#include "engine/scene/World.h"
#include "engine/ui/CameraView.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiParticles.h"
#include "fight/RobotManager.h"
#include "presentation/SoundManager.h"
#include "track/GoldenBoneProgress3DView.h"

namespace {
const engine::Vec3 kFigurePlace{1000.0f, 0.0f, 0.0f};
constexpr float kFirstWait = 0.2f;
constexpr float kFlightSeconds = 0.5f;
constexpr float kIconGap = 0.1f;

void SetText(const engine::Ref<engine::ui::Text>& t, std::string s) {
    if (auto* text = t.get()) text->text = std::move(s);
}
}  // namespace

GoldenBoneProgress3DView* GoldenBoneProgressView::figure() const {
    return _goldenBoneProgress3DViewInstance.get();
}

void GoldenBoneProgressView::Start() {
    if (auto* b = nextButton.get()) b->gameObject().SetActive(false);
    if (!goldenBoneProgress3DViewTemplate.empty()) {
        if (engine::Templates::Has(goldenBoneProgress3DViewTemplate)) {
            engine::GameObject& clone = engine::Templates::Instantiate(
                goldenBoneProgress3DViewTemplate, kFigurePlace, engine::Quat(1, 0, 0, 0));
            _goldenBoneProgress3DViewInstance =
                clone.GetComponentInChildren<GoldenBoneProgress3DView>(true);
            if (auto* view = figureView.get()) {
                if (auto* cam = clone.GetComponentInChildren<engine::Camera>(true))
                    view->camera = cam;
            }
        } else {
            engine::Log::Error("GoldenBoneProgressView: no figure template named \"" +
                               goldenBoneProgress3DViewTemplate + "\"");
        }
    }
    // No more icons than bones: 3 bones send 3 icons, while 25 bones send the default 10, each
    // standing for 2.5 bones.
    maxParticleToEmit = std::min(maxParticleToEmit, totalCollectedGoldenBones);
    SetText(goldenBoneCollectedText, std::to_string(totalCollectedGoldenBones));
    SetText(goldenHumanProgress, std::to_string(initialHumanProgressValue) + Constant::GetPerc());
    UpdateTextAndProgress();
    // Share() is still 0, so the call above did not move the figure. It has to be put at its
    // starting height here, because later updates blend from wherever it stands.
    if (auto* f = figure())
        f->UpdateProgress(static_cast<float>(initialHumanProgressValue) / 100.0f);
    if (auto* b = nextButton.get()) {
        // The listener holds a Ref and tests it, so a press that comes after this view is gone
        // does nothing.
        engine::Ref<GoldenBoneProgressView> self(this);
        b->onClick.AddListener(*this, [self] {
            if (self) self->OnNextButtonClicked();
        });
    }
    StartCoroutine(BoneConsume());
}

void GoldenBoneProgressView::OnDestroy() {
    // The figure was cloned at a place in the world and not under this view's transform, so it is
    // removed explicitly.
    if (auto* f = figure()) engine::Destroy(f->gameObject());
}

float GoldenBoneProgressView::Share() const {
    if (maxParticleToEmit == 0) return 0.0f;
    return std::clamp(
        static_cast<float>(_particleCollectCount) / static_cast<float>(maxParticleToEmit), 0.0f,
        1.0f);
}

engine::Routine GoldenBoneProgressView::BoneConsume() {
    // With no bones there is nothing to wait for, and the next button shows at once.
    if (totalCollectedGoldenBones > 0) {
        co_await engine::WaitForSeconds{kFirstWait};
        float delay = 0.0f;
        for (int i = 0; i < maxParticleToEmit; ++i) {
            // The flights run side by side, each with its own delay. Ten icons leave 0.1 s apart,
            // so the last one lands about 0.2 + 0.9 + 0.5 = 1.6 s after the start.
            StartCoroutine(BoneFlight(delay));
            delay += kIconGap;
        }
        // Ends on the count alone, so each flight has to report its landing exactly once, or the
        // next button stays hidden.
        while (_particleCollectCount < maxParticleToEmit) {
            UpdateTextAndProgress();
            co_await engine::NextFrame{};
        }
    }
    Finish();
}

// Stepped here rather than tweened: a tween stopped from outside (the shop stops them all)
// would leave the count short and the next button hidden.
engine::Routine GoldenBoneProgressView::BoneFlight(float delay) {
    // A missing template costs only the picture: the flight still takes its time and counts its
    // landing, which BoneConsume waits for.
    const bool haveTemplate = engine::Templates::Has(boneTemplate);
    engine::Ref<engine::GameObject> icon;
    if (haveTemplate) {
        engine::GameObject& go = engine::Templates::Instantiate(boneTemplate, &transform());
        if (const engine::Transform* from = startPos.get())
            go.transform().SetPosition(from->position());
        go.SetActive(true);
        icon = go;
    } else {
        engine::Log::Error("GoldenBoneProgressView: no bone icon template named \"" + boneTemplate +
                           "\"");
    }
    // Taken before the delay. The icon is already active and rests here until its turn comes.
    const engine::Vec3 from = icon ? icon->transform().position() : engine::Vec3(0.0f);
    if (delay > 0.0f) co_await engine::WaitForSeconds{delay};
    float elapsed = 0.0f;
    while (elapsed < kFlightSeconds) {
        co_await engine::NextFrame{};
        elapsed += engine::Time::deltaTime();
        // Fast at first, then slowing: halfway through the time the icon has covered three
        // quarters of the way.
        const float k = engine::Evaluate(engine::Ease::OutQuad, elapsed / kFlightSeconds);
        // Looked up again after each wait, since the icon may have been destroyed in the meantime.
        // The target is also read anew each frame, so a moving counter is followed; without a
        // target the icon stays where it is.
        if (engine::GameObject* go = icon.get()) {
            const engine::Transform* to = targetPos.get();
            const engine::Vec3 goal = to ? to->position() : from;
            go->transform().SetPosition(from + (goal - from) * k);
        }
    }
    // Outside the icon check on purpose, so a lost icon counts as well.
    OnParticleCollect();
    if (engine::GameObject* go = icon.get()) engine::Destroy(*go);
}

void GoldenBoneProgressView::OnParticleCollect() {
    _totalProgressBasedOnParticleEffect = Share();
    if (SoundManager* sound = SoundManager::instance)
        sound->PlayOtherSounds(sound->goldenBoneCollection);
    SoundManager::HeavyImpactIfEnabled();
    _particleCollectCount += 1;
}

void GoldenBoneProgressView::UpdateTextAndProgress() {
    const float t = Share();
    _totalProgressBasedOnParticleEffect = t;
    // The shown numbers from the whole counts, so a halfway value is exactly half (25 bones at
    // 3 of 10 icons read 17.5 and round to 18; at 9 of 10, 2.5 rounds to 2).
    const int max = std::max(maxParticleToEmit, 0);
    const int arrived = max == 0 ? 0 : std::clamp(_particleCollectCount, 0, max);
    // Going from 40 to 60 percent, 3 of 10 icons give 40 + 20 * 3 / 10 = 46. Without icons the
    // starting percentage stays.
    const double v =
        max == 0 ? static_cast<double>(initialHumanProgressValue)
                 : initialHumanProgressValue +
                       static_cast<double>(humanGoldenBoneProgress - initialHumanProgressValue) *
                           arrived / max;
    SetText(goldenHumanProgress,
            std::to_string(engine::Mathf::RoundToInt(v)) + Constant::GetPerc());
    if (auto* f = figure()) {
        const float now = f->currentProgress();
        // The figure closes the share t of its remaining gap on each call, so it trails the text
        // and catches up faster as icons land. At 0.40 with 0.50 wanted and half the icons in, it
        // goes to 0.45, then 0.475. At t = 1 it lands on the value itself.
        f->UpdateProgress(now + (static_cast<float>(v) / 100.0f - now) * t);
    }
    const double left =
        max == 0 ? static_cast<double>(totalCollectedGoldenBones)
                 : static_cast<double>(totalCollectedGoldenBones) * (max - arrived) / max;
    SetText(goldenBoneCollectedText, std::to_string(engine::Mathf::RoundToInt(left)));
}

void GoldenBoneProgressView::Finish() {
    // BoneConsume leaves its loop as soon as the last icon is counted, without another redraw, so
    // the end values are drawn here.
    UpdateTextAndProgress();
    if (auto* b = nextButton.get()) b->gameObject().SetActive(true);
    finished_ = true;
    CheckForCompleteBone();
}

void GoldenBoneProgressView::CheckForCompleteBone() {
    // The total may pass 100, and anything from 100 up counts as complete.
    if (humanGoldenBoneProgress < 100) return;
    if (const RobotManager* robot = RobotManager::instance) {
        for (const auto& ref : robot->finalConfitie) {
            if (engine::ParticleSystem* burst = ref.get()) {
                burst->gameObject().SetActive(true);
                burst->Play();
            }
        }
    }
    for (const auto& ref : confetti)
        if (auto* c = ref.get()) c->Burst(confettiCount);
}

void GoldenBoneProgressView::OnNextButtonClicked() {
    if (onNextButtonClicked) {
        // Moved out and cleared before the call, so a second press, or one made from inside the
        // callback, cannot run it again.
        auto call = std::move(onNextButtonClicked);
        onNextButtonClicked = nullptr;
        call();
    }
    if (SoundManager* sound = SoundManager::instance) sound->ButtonClickedPlay();
    // Comes last, after the callback and the click sound have had their turn in the present scene.
    engine::World::Current().LoadScene(SceneId::Game);
}
