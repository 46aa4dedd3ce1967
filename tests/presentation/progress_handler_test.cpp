/*
 * Checks how a saved count is turned into a phase, a percentage and a pair of sprites on a
 * progress bar. The count is stored through Constant, Make builds a bar, and activating it runs
 * SetProgress, after which the tests read the slider, text and images. Some cases call PhaseFor
 * directly to reach phase ends that leave a phase empty. The fixture's widget pointers refer to
 * the bar built last, so each Make replaces what the name helpers look at.
 */
#include <gtest/gtest.h>

#include "core/Constant.h"
#include "engine/prefs/Preferences.h"
#include "engine/ui/RectTransform.h"
#include "presentation/ProgressHandler.h"
#include "support/EngineFixture.h"

using testing_support::EngineTest;

namespace {

class ProgressHandlerTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::PlayerPrefs::Install(nullptr);
        // Four phases need five sprites, because a phase shows its own sprite as base and the next
        // one as final. The fourth phase therefore reaches index 4. The names carry the index so
        // that a test can tell which sprite was set.
        for (int i = 0; i < 5; ++i) {
            auto s = std::make_shared<engine::ui::Sprite>();
            s->name = "phase" + std::to_string(i);
            sprites.push_back(s);
        }
    }
    void TearDown() override { engine::PlayerPrefs::Install(nullptr); }

    // A bar with phase ends 10, 20, 40, 80 unless told otherwise; the handler is added inactive
    // so each test sets the saved count before it is created.
    ProgressHandler& Make(int e1 = 10, int e2 = 20, int e3 = 40, int e4 = 80) {
        auto& root = engine::ui::CreateUiObject("bar", nullptr);
        root.SetActive(false);
        slider = &engine::ui::CreateUiObject("slider", &root.transform())
                      .AddComponent<engine::ui::Slider>();
        slider->SetMaxValue(100.0f);
        // This starting value shows whether the bar was written at all: when no phase matches, the
        // slider stays at 7 and the text reads 7%.
        slider->SetValue(7.0f);
        text =
            &engine::ui::CreateUiObject("perc", &root.transform()).AddComponent<engine::ui::Text>();
        base = &engine::ui::CreateUiObject("base", &root.transform())
                    .AddComponent<engine::ui::Image>();
        final = &engine::ui::CreateUiObject("final", &root.transform())
                     .AddComponent<engine::ui::Image>();
        auto& h = root.AddComponent<ProgressHandler>();
        h.progressSlider = slider;
        h.perc = text;
        h.baseImage = base;
        h.finalImage = final;
        h.upgrationSprites = sprites;
        h.firstPhaseEndValue = e1;
        h.secondPhaseEndValue = e2;
        h.thirdPhaseEndValue = e3;
        h.forthPhaseEndValue = e4;
        root.SetActive(true);  // created: runs SetProgress
        return h;
    }
    // An image without a sprite gives "none", so an untouched image can be compared like the
    // others.
    std::string BaseName() const { return base->sprite ? base->sprite->name : "none"; }
    std::string FinalName() const { return final->sprite ? final->sprite->name : "none"; }

    std::vector<engine::ui::SpritePtr> sprites;
    engine::ui::Slider* slider = nullptr;
    engine::ui::Text* text = nullptr;
    engine::ui::Image* base = nullptr;
    engine::ui::Image* final = nullptr;
};

TEST_F(ProgressHandlerTest, PhaseEndsShowFullBarsInTheirOwnPhase) {
    struct Case {
        int saved;  // n = saved + 1
        float slider;
        const char* base;
        const char* final;
        const char* text;
    };
    // Within a phase the value is (n - previous end) * 100 / (end - previous end) in integers. An
    // end belongs to the phase it closes: n = 10 is 100% of the first, and n = 11 opens the second
    // at 10%.
    const Case cases[] = {
        {0, 10, "phase0", "phase1", "10%"},    // n = 1 of 10
        {9, 100, "phase0", "phase1", "100%"},  // n = 10: end of the first phase
        {10, 10, "phase1", "phase2", "10%"},   // n = 11: (11 - 10) * 100 / 10
        {19, 100, "phase1", "phase2", "100%"},
        {24, 25, "phase2", "phase3", "25%"},  // (25 - 20) * 100 / 20
        {39, 100, "phase2", "phase3", "100%"},
        {52, 32, "phase3", "phase4", "32%"},  // (53 - 40) * 100 / 40 = 32.5 -> 32
        {79, 100, "phase3", "phase4", "100%"},
        {80, 7, "none", "none", "7%"},  // beyond the fourth end: bar untouched
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("saved " + std::to_string(c.saved));
        Constant::Set_UpgradeOrgan(c.saved);
        Make();
        EXPECT_FLOAT_EQ(slider->value(), c.slider);
        EXPECT_EQ(BaseName(), c.base);
        EXPECT_EQ(FinalName(), c.final);
        // The text follows the slider even when no phase matches, which is why the last case
        // expects 7% and not an empty string.
        EXPECT_EQ(text->text, c.text);
    }
    // A count past the fourth end is an ordinary result and not an error, so nothing may be logged
    // in any of the nine cases.
    EXPECT_FALSE(engine::Log::Contains("Catch exception"));
}

TEST_F(ProgressHandlerTest, EmptyPhasesGiveZeroNotADivisionByZero) {
    // E1 = 0: only n <= 0 lands in the first phase, and shows 0.
    EXPECT_EQ(ProgressHandler::PhaseFor(0, 0, 10, 20, 30)->sliderValue, 0);
    // The arguments are n followed by the four phase ends. Here n = 0 still belongs to the first
    // phase although that phase has no width, so its value is given as 0 without dividing.
    EXPECT_EQ(ProgressHandler::PhaseFor(0, 0, 10, 20, 30)->baseSprite, 0);
    // n = 1 is past the empty first phase, so it is measured in the second: (1 - 0) * 100 / 10 =
    // 10.
    EXPECT_EQ(ProgressHandler::PhaseFor(1, 0, 10, 20, 30)->sliderValue, 10);
    EXPECT_EQ(ProgressHandler::PhaseFor(1, 0, 10, 20, 30)->baseSprite, 1);
    // Equal ends skip the empty phase.
    EXPECT_EQ(ProgressHandler::PhaseFor(11, 10, 10, 20, 30)->baseSprite, 2);
    // When n is beyond all four ends there is no phase, and the result is an empty optional.
    EXPECT_FALSE(ProgressHandler::PhaseFor(1, 0, 0, 0, 0).has_value());

    Constant::Set_UpgradeOrgan(-1);  // n = 0
    Make(0, 10, 20, 30);
    // The slider started at 7, so reading 0 shows that the zero was written and the bar not just
    // left alone.
    EXPECT_FLOAT_EQ(slider->value(), 0.0f);
    EXPECT_EQ(BaseName(), "phase0");
    EXPECT_EQ(text->text, "0%");
}

TEST_F(ProgressHandlerTest, MissingPiecesAreCaughtAndLogged) {
    Constant::Set_UpgradeOrgan(15);  // second phase needs sprites 1 and 2
    // This leaves indices 0 and 1, so the base sprite of the second phase exists and its final
    // sprite does not.
    sprites.resize(2);
    Make();
    EXPECT_TRUE(engine::Log::Contains("Catch exception", engine::LogLevel::Error));
    // n = 16 gives (16 - 10) * 100 / 10 = 60. The slider and the base image are set before the
    // final sprite is looked up, so both keep their new values after the exception is caught.
    EXPECT_FLOAT_EQ(slider->value(), 60.0f);  // set before the sprite failed
    EXPECT_EQ(BaseName(), "phase1");

    engine::Log::Clear();
    auto& h = Make();
    h.progressSlider.reset();
    h.SetProgress();
    EXPECT_TRUE(engine::Log::Contains("Catch exception", engine::LogLevel::Error));
}

TEST_F(ProgressHandlerTest, SetProgressFollowsANewUnlock) {
    Constant::Set_UpgradeOrgan(9);
    auto& h = Make();
    EXPECT_EQ(text->text, "100%");
    Constant::Set_UpgradeOrgan(10);
    // The explicit call reads the saved count again. n goes from 10 to 11, so the bar drops from
    // 100% of the first phase to 10% of the second and the base sprite changes with it.
    h.SetProgress();
    EXPECT_EQ(text->text, "10%");
    EXPECT_EQ(BaseName(), "phase1");
}

}  // namespace
