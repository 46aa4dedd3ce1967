/*
 * Carries the app from its first frame to the game scene and animates what the player sees
 * meanwhile. InitManager sends the open event, then a coroutine picks the target scene from the
 * variant and the first-run flag, loads it asynchronously and holds its activation until the bar
 * is full. The bar's own fill is the state that both loading loops test, so what is drawn also
 * steers the sequence. If the intro was picked, SceneChanger later fades it out and loads the game
 * scene. The other components cycle loading texts, build the version label and keep an object
 * across scene loads.
 */
#include "flow/InitManager.h"

#include <cctype>
#include <cmath>
#include <stdexcept>

#include "core/BuildInfo.h"
#include "core/Constant.h"
#include "core/SceneId.h"
#include "engine/base/Log.h"
#include "engine/base/Math.h"
#include "engine/base/Time.h"
#include "engine/resource/Resources.h"
#include "engine/scene/World.h"
#include "flow/AnalyticsEvents.h"
#include "flow/VantorInit.h"

// =================================================================================================
// InitManager
// =================================================================================================

namespace {
// NaN would survive the clamp; a broken progress value shows as 0.
float Clamped(float v) {
    return std::isnan(v) ? 0.0f : engine::Mathf::Clamp01(v);
}
}  // namespace

std::string InitManager::PercentText(float progress) {
    const float p = Clamped(progress);
    // Through double so that 0.125 * 100 is exactly 12.5 and rounds to the even 12.
    return std::to_string(engine::Mathf::RoundToInt(static_cast<double>(p) * 100.0)) + "%";
}

// Clamps once so that text and bar agree: a progress of 1.03 gives "100%" and a full bar. Either
// reference may be empty and is then skipped.
void InitManager::UpdateSliderAndText(float progress) {
    const float p = Clamped(progress);
    if (auto* t = progressPercentageText.get()) t->text = PercentText(p);
    if (auto* bar = progressSlider.get()) bar->SetFillAmount(p);
}

// Without a bar this reads as 0, so LoadSequence needs progressSlider set to get past its first
// loop.
float InitManager::GetProgressSliderValue() const {
    const auto* bar = progressSlider.get();
    return bar ? bar->fillAmount() : 0.0f;
}

// Call it once per start, because it writes: in the fight variant the first call sets the
// first-run flag and returns Intro, while a second would find the flag and return Game. The tap
// variant sets the flag too but goes straight to Game. A variant matched by neither branch gets
// Loading.
int InitManager::ChooseScene() {
    int scene = SceneId::Loading;
    if (VantorInit::variantType == VarientTypes::TapVariant) {
        if (!Constant::HasKey_FirstTime()) Constant::Set_FirstTime(1);
        scene = SceneId::Game;
    } else if (VantorInit::variantType == VarientTypes::TurnBasedFightWithSkillAndButtonsFight) {
        if (Constant::HasKey_FirstTime()) {
            scene = SceneId::Game;
        } else {
            scene = SceneId::Intro;
            Constant::Set_FirstTime(1);
            AnalyticsEvents::IntroStart();
        }
    }
    return scene;
}

void InitManager::Awake() {
    singleton_.Claim(*this);
}

// GameOpen goes out before the coroutine starts, so it precedes the IntroStart that ChooseScene
// may send.
void InitManager::Start() {
    UpdateSliderAndText(0.0f);
    engine::Log::Info("Game Start");
    AnalyticsEvents::GameOpen();
    StartCoroutine(LoadSequence());
}

engine::Routine InitManager::LoadSequence() {
    for (int i = 0; i < 3; ++i) co_await engine::NextFrame{};

    const int scene = ChooseScene();

    // A short fake phase so the bar never jumps straight to the load's own progress.
    float f = 0.0f;
    // Time alone moves this phase, at one unit per second, so reaching 0.4 takes about 0.4
    // seconds.
    while (GetProgressSliderValue() < minProgress) {
        f += engine::Time::deltaTime();
        UpdateSliderAndText(f);
        co_await engine::NextFrame{};
    }
    UpdateSliderAndText(f);
    auto op = engine::World::Current().LoadSceneAsync(scene);
    // Holds the loaded scene back; otherwise the switch could come before the bar is full.
    op->allowSceneActivation = false;
    f = maxProgress;
    bool done = false;
    while (!op->isDone()) {
        float p;
        if (op->progress() >= 0.8f) {
            // Tests the fill set in an earlier pass, so the bar stands at 100 % for a frame before
            // the scene may take over. The flag keeps the release to a single time while the loop
            // goes on waiting for isDone.
            if (GetProgressSliderValue() >= 1.0f && !done) {
                UpdateSliderAndText(1.0f);
                op->allowSceneActivation = true;
                done = true;
            }
            // Runs from 0.8 at half speed, so the last fifth takes about 0.4 seconds. f may pass 1
            // while activation finishes; UpdateSliderAndText clamps it.
            f += engine::Time::deltaTime() * 0.5f;
            p = f;
        } else {
            // Maps load progress onto the bar above the fake phase: 0.5 gives 0.6.
            p = 0.4f + 0.4f * engine::Mathf::Clamp01(op->progress());
        }
        UpdateSliderAndText(p);
        co_await engine::NextFrame{};
    }
}

// =================================================================================================
// SceneChanger
// =================================================================================================

void SceneChanger::OnEnable() {
    AnalyticsEvents::IntroEnd();
    StartCoroutine(Fade(true));
}

// Alpha moves by deltaTime per frame, so either direction takes about one second. Only the fade to
// black changes the scene.
engine::Routine SceneChanger::Fade(bool toBlack) {
    if (toBlack) {
        float i = 0.0f;
        while (i <= 1.0f) {
            if (auto* image = img.get()) image->color = engine::Color{0, 0, 0, i};
            co_await engine::NextFrame{};
            i += engine::Time::deltaTime();
        }
        // Shown before the load is requested, so the text is already active on the black screen.
        if (auto* view = loadingTextView.get()) view->SetActive(true);
        engine::World::Current().LoadScene(SceneId::Game);
    } else {
        float i = 1.0f;
        while (i >= 0.0f) {
            if (auto* image = img.get()) image->color = engine::Color{0, 0, 0, i};
            co_await engine::NextFrame{};
            i -= engine::Time::deltaTime();
        }
    }
}

// =================================================================================================
// SceneLoadingTextAnimation
// =================================================================================================

const std::string& SceneLoadingTextAnimation::Current() const {
    // Current returns a reference, so the empty case needs a string that outlives the call.
    static const std::string empty;
    if (textList.empty()) return empty;
    // index_ is not wrapped when it is stepped, so the remainder does it here: with three texts,
    // index 4 gives textList[1].
    return textList[static_cast<std::size_t>(index_) % textList.size()];
}

void SceneLoadingTextAnimation::OnEnable() {
    if (auto* t = text.get()) t->text = textList.empty() ? std::string() : textList[0];
    StartCoroutine(Cycle());
}

engine::Routine SceneLoadingTextAnimation::Cycle() {
    index_ = 0;
    if (textList.empty() || delay <= 0.0f) {
        // A non-positive delay would spin without waiting; show the first entry and stop.
        if (delay <= 0.0f) engine::Log::Warning("loading text delay must be positive");
        co_return;
    }
    // The step comes after the wait so that the GUI pass, which shows the entry at index_,
    // starts with entry 0 and then moves on once per delay.
    for (;;) {
        if (auto* t = text.get()) t->text = Current();
        float waited = 0.0f;
        // Time beyond the delay is dropped, not carried over: with a delay of 1.5 and frames of
        // 0.4 seconds, each text stays for four frames, 1.6 seconds.
        while (waited < delay) {
            co_await engine::NextFrame{};
            waited += engine::Time::unscaledDeltaTime();
        }
        ++index_;
    }
}

void SceneLoadingTextAnimation::LateUpdate() {
    if (auto* t = text.get()) t->text = Current();
}

// Once it is cycling, Cycle has no end of its own and must be stopped with its component.
void SceneLoadingTextAnimation::OnDestroy() {
    StopAllCoroutines();
}

// =================================================================================================
// Version label
// =================================================================================================

std::string GameVersionNumberUtility::version() {
    return std::string(marrow_build::VersionText());
}

// Takes the text between the first and second colon, or up to the end if there is no second:
// "build:57:x" gives "57". An empty field is returned as it is; "-1" is kept for exceptions,
// including the one thrown here for a missing colon.
std::string GameVersionNumberUtility::buildNumber() {
    try {
        const std::string text = engine::Resources::LoadText("build_number");
        const auto colon = text.find(':');
        if (colon == std::string::npos) throw std::runtime_error("no ':' in \"" + text + "\"");
        std::string field = text.substr(colon + 1);
        const auto next = field.find(':');
        if (next != std::string::npos) field.resize(next);
        // Trailing white space of a text file is not part of the number.
        while (!field.empty() && std::isspace(static_cast<unsigned char>(field.back())))
            field.pop_back();
        return field;
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("buildNumber => ") + e.what());
        return "-1";
    }
}

// A failed build number lookup still gives a label, ending in "_-1".
void GameVersionInfoTextView::OnEnable() {
    if (auto* t = text.get()) {
        t->text = "v" + GameVersionNumberUtility::version() + "_" +
                  GameVersionNumberUtility::buildNumber();
    }
}

void DontDestoryOnLoad::Awake() {
    engine::DontDestroyOnLoad(gameObject());
}
