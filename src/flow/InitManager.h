#pragma once
// The loading scene's controller: sends the first events, fills the progress bar and loads the
// intro (first start of the control variant) or the game scene, activating it only once the
// bar has shown 100 %.
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneSingleton.h"
#include "engine/ui/Graphic.h"

class InitManager : public engine::Component {
  public:
    // The loading scene's one InitManager (see engine::SceneSingleton).
    static inline InitManager* instance = nullptr;

    engine::Ref<engine::ui::Image> progressSlider;
    engine::Ref<engine::ui::Text> progressPercentageText;

    static constexpr float minProgress = 0.4f;
    static constexpr float maxProgress = 0.8f;

    // Clamps to 0..1; text = rounded percentage (halves to even) + "%"; bar fill = the value.
    void UpdateSliderAndText(float progress);
    float GetProgressSliderValue() const;

    // The scene the loading sequence picks, with its first-run writes and event (Start uses it).
    static int ChooseScene();
    // "NN%" for a progress value, as the bar text shows it.
    static std::string PercentText(float progress);

    void Awake() override;
    void Start() override;

  private:
    engine::SceneSingleton<InitManager> singleton_{instance, "InitManager"};
    engine::Routine LoadSequence();
};

// The intro's closing fade to black, which then loads the game scene.
class SceneChanger : public engine::Component {
  public:
    engine::Ref<engine::ui::Image> img;
    engine::Ref<engine::GameObject> loadingTextView;

    void OnEnable() override;

    // Fades towards black (then loads scene 2) or, with `toBlack` false, back to clear.
    engine::Routine Fade(bool toBlack);
};

// Cycles through a list of loading texts every `delay` seconds of unscaled time.
class SceneLoadingTextAnimation : public engine::Component {
  public:
    engine::Ref<engine::ui::Text> text;
    std::vector<std::string> textList{"Preparing to fight..."};
    float delay = 1.5f;

    void OnEnable() override;
    // The GUI pass: the text always shows the current entry.
    void LateUpdate() override;
    void OnDestroy() override;

    int index() const { return index_; }

  private:
    engine::Routine Cycle();
    const std::string& Current() const;
    int index_ = 0;
};

// "v" + version + "_" + build number.
class GameVersionInfoTextView : public engine::Component {
  public:
    engine::Ref<engine::ui::Text> text;
    void OnEnable() override;
};

class GameVersionNumberUtility {
  public:
    static std::string version();
    // The second field of the "build_number" resource ("build:57" gives "57"); "-1" on failure.
    static std::string buildNumber();
};

// Marks its object to survive scene loads.
class DontDestoryOnLoad : public engine::Component {
  public:
    void Awake() override;
};
