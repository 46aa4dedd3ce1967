/*
 * Builds the level-complete screen and registers the coin burst that goes with it. The parts that
 * change at run time are stored in fields of a RewardManager added to the screen, which keeps the
 * layout apart from the reward logic. The list of multipliers shapes the bonus meter: it sets the
 * number of zones, and zones, labels, boundary markers and pointer sweep all share one width. The
 * collect button calls back into the manager, and the move-progress data is fetched through a
 * callback, so it is read when asked for and not when the screen is built.
 */
#include "content/RewardUi.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "content/UiKit.h"
#include "economy/MoveBonusMeter.h"
#include "economy/RewardManager.h"
#include "engine/animation/Tween.h"
#include "engine/base/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Templates.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiTweens.h"
#include "fight/RobotManager.h"
#include "fight/UnlockGestureData.h"
#include "presentation/SoundManager.h"

namespace content {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
namespace pal = ui::palette;

namespace {

// Shared by the reward panel and the move-progress card, so the two look like one set.
const engine::Color kCard = engine::Color::Hex(0x1d2440, 0.97f);
// Zone colours from the outside in: the middle pays most.
const engine::Color kZoneColors[] = {engine::Color::Hex(0x4f86e8), engine::Color::Hex(0x3fb56b),
                                     engine::Color::Hex(0xffb02e)};

// The meter: 720 units wide, zones of equal width; the pointer sweeps its whole width.
constexpr float kMeterWidth = 720.0f;

// Where the move-progress card waits, off the right edge, before it slides in to x = 0.
constexpr float kGestureParkedX = 1200.0f;

// The move-progress card under the reward panel: the picture of the level band, "NEXT MOVE",
// and the bar (0 to 100) that fills toward the next move's unlock.
void BuildMoveProgress(GameObject& screen, RewardManager& reward) {
    // The card is 900 wide, so parked at x = 1200 its left edge is at 750 and stays hidden while
    // half the screen's width is less than that. Vertically it spans -875 to -645, which leaves 55
    // units below the reward panel's bottom edge at -590.
    auto& card = ui::MakeImage({.name = "GestureProgressPanel",
                                .parent = screen,
                                .anchor = {0.5f, 0.5f},
                                .position = {kGestureParkedX, -760},
                                .size = {900, 230},
                                .color = kCard,
                                .sprite = ui::Rounded(60),
                                .raycastTarget = false});
    reward.gesturePanel = card.gameObject();
    // One picture per level band (element 0 is never shown): the move's colour deepens.
    static const unsigned kBands[] = {0x5c6680, 0x4f86e8, 0x3fb56b, 0xffb02e,
                                      0xe0565b, 0x8b5bd6, 0xd9a020};
    // Emptied first so that the bands always start at index 0, whatever the list held before.
    reward.spritesGesture.clear();
    for (unsigned hex : kBands) {
        auto sprite = std::make_shared<engine::ui::Sprite>();
        sprite->name = "move_band";
        sprite->shape = engine::ui::Sprite::Shape::Circle;
        // The colour is kept in the sprite and not in the Image, so swapping the sprite is enough
        // to show another band.
        sprite->color = engine::Color::Hex(hex);
        reward.spritesGesture.push_back(sprite);
    }
    // Starts on band 1 because element 0 is not for display. The sprite list has to be filled
    // before this point, as the index is not checked.
    auto& picture = ui::MakeImage({.name = "GestureImage",
                                   .parent = card,
                                   .anchor = {0.0f, 0.5f},
                                   .position = {120, 0},
                                   .size = {170, 170},
                                   .sprite = reward.spritesGesture[1],
                                   .raycastTarget = false});
    reward.gestureImage = picture;
    // The fist is a child of the picture, so it stays in place when the sprite beneath it is
    // swapped.
    ui::MakeGlyph(picture, ui::icons::kFist, 84, pal::kBone);
    ui::MakeText({.name = "GestureTitle",
                  .parent = card,
                  .anchor = {0.0f, 0.5f},
                  .position = {520, 50},
                  .size = {600, 80},
                  .text = "NEXT MOVE",
                  .fontSize = 54,
                  .color = pal::kBone,
                  .bold = true});
    // The track runs from 220 to 820 on the card, clear of the picture, which ends at 205.
    auto& track = ui::MakeImage({.name = "GestureSlider",
                                 .parent = card,
                                 .anchor = {0.0f, 0.5f},
                                 .position = {520, -40},
                                 .size = {600, 56},
                                 .color = pal::kInk,
                                 .sprite = ui::Rounded(28),
                                 .raycastTarget = false});
    GameObject& fill = engine::ui::CreateUiObject("Fill", &track.transform());
    engine::ui::RectTransform& fr = engine::ui::RectOf(fill);
    // Collapsed on the track's left edge: full height, no width. With a zero sizeDelta the width
    // comes from the anchors alone, so anchors from 0 to 0.4 would give 240 of the 600 units. A
    // width set here would show even at zero progress.
    fr.anchorMin = {0.0f, 0.0f};
    fr.anchorMax = {0.0f, 1.0f};
    fr.pivot = {0.0f, 0.5f};
    fr.sizeDelta = {0.0f, 0.0f};
    auto& fillImage = fill.AddComponent<engine::ui::Image>();
    fillImage.sprite = ui::Rounded(28);
    fillImage.color = pal::kGold;
    fillImage.raycastTarget = false;
    // Used as a display only, so it takes no input. The range is set before the value so that 0 is
    // judged against 0 to 100, and the value is set without notifying because this is set-up, not
    // progress.
    auto& slider = track.gameObject().AddComponent<engine::ui::Slider>();
    slider.fillRect = &fr;
    slider.SetMinValue(0.0f);
    slider.SetMaxValue(100.0f);
    slider.interactable = false;
    slider.SetValueWithoutNotify(0.0f);
    reward.sliderForGesture = slider;
}

}  // namespace

void RegisterRewardTemplates() {
    // Coins burst out of the paid zone and fade; the burst removes itself.
    engine::Templates::Register(kRewardCoinBurst, []() -> GameObject& {
        // Made without a parent; the spawner places it. The small root is just an anchor point, as
        // the coins fly well outside its 10 units.
        GameObject& root = engine::ui::CreateUiObject(kRewardCoinBurst, nullptr);
        engine::ui::RectOf(root).sizeDelta = {10, 10};
        GameObject& centre = engine::ui::CreateUiObject("Centre", &root.transform());
        // One group on the root fades the ten coins together. It lets raycasts through, so coins
        // flying over the screen do not swallow taps.
        auto& group = root.AddComponent<engine::ui::CanvasGroup>();
        group.blocksRaycasts = false;
        for (int i = 0; i < 10; ++i) {
            ui::MakeCoinIcon("Coin", centre, {0.5f, 0.5f}, {0, 0}, 70);
            // The coin is fetched back by index, which works because Centre holds nothing but
            // coins and each call adds one child. Another child put under Centre before or between
            // them would shift the numbering.
            engine::Transform& coin = *centre.transform().GetChild(i);
            // Ten steps of 0.628 radians make about one full circle. The jitter of up to 0.4 is
            // smaller than a step, so coins spread unevenly but never overtake each other. Coin 5
            // without jitter points at 3.14, straight left.
            const float a =
                static_cast<float>(i) * 0.628f + engine::Random::Cosmetic().Range(0.0f, 0.4f);
            const float r = engine::Random::Cosmetic().Range(160.0f, 280.0f);
            // The extra 80 on y lifts the whole ring, so the burst leans upward: coin 5 at r = 200
            // ends near (-200, 80).
            engine::Tweens::LocalMove(coin, {std::cos(a) * r, std::sin(a) * r + 80.0f, 0.0f}, 0.6f)
                .SetEase(engine::Ease::OutQuad);
        }
        // A weak reference, because the burst can be destroyed along with its screen before the
        // fade ends; the callback then does nothing.
        const engine::Ref<GameObject> ref(root);
        // The fade waits 0.3 seconds and lasts 0.9, so the burst is destroyed after 1.2 seconds,
        // when the 0.6 second flights are long over. A shorter total would remove coins still in
        // flight.
        engine::ui::FadeCanvasGroup(group, 0.0f, 0.9f).SetDelay(0.3f).OnComplete([ref] {
            if (auto* g = ref.get()) engine::Destroy(*g);
        });
        return root;
    });
}

// Needs a level-complete screen, which is dereferenced without a check, and should run once per
// screen, since it adds a new RewardManager and panel each time. The multipliers are ordered from
// the outer zones to the middle and are copied into the manager.
RewardManager& BuildRewardUi(const GameUi& ui, const std::vector<float>& multiplyers) {
    GameObject& screen = *ui.levelCompleteScreen;
    // A screen that already has an Image keeps it, so its own background is not replaced by this
    // dimming.
    if (!screen.GetComponent<engine::ui::Image>()) {
        auto& dim = screen.AddComponent<engine::ui::Image>();
        dim.color = pal::kNight.WithAlpha(0.6f);
    }
    auto& reward = screen.AddComponent<RewardManager>();
    reward.multiplyers = multiplyers;
    reward.RememberLevelStart();

    auto& panel = ui::MakeImage({.name = "RewardPanel",
                                 .parent = screen,
                                 .anchor = {0.5f, 0.5f},
                                 .size = {960, 1180},
                                 .color = kCard,
                                 .sprite = ui::Rounded(70),
                                 .raycastTarget = false});
    reward.rewardPanel = panel.gameObject();
    auto& ribbon = ui::MakeImage({.name = "Ribbon",
                                  .parent = panel,
                                  .anchor = {0.5f, 1.0f},
                                  .size = {820, 150},
                                  .color = pal::kGold,
                                  .sprite = ui::Rounded(60),
                                  .raycastTarget = false});
    ui::MakeText({.name = "Title",
                  .parent = ribbon,
                  .size = {800, 140},
                  .text = "LEVEL COMPLETE",
                  .fontSize = 76,
                  .color = pal::kInk,
                  .bold = true});
    reward.enemyNameText = ui::MakeText({.name = "EnemyNameText",
                                         .parent = panel,
                                         .anchor = {0.5f, 0.83f},
                                         .size = {880, 110},
                                         .text = "",
                                         .fontSize = 70,
                                         .color = pal::kBone,
                                         .bold = true});
    auto& stamp = ui::MakeImage({.name = "Defeated",
                                 .parent = panel,
                                 .anchor = {0.5f, 0.72f},
                                 .size = {460, 110},
                                 .color = pal::kBlood,
                                 .sprite = ui::Rounded(30),
                                 .raycastTarget = false});
    // The tilt is set on the stamp itself, so the skull and the label added to it lean along with
    // it.
    stamp.gameObject().transform().SetLocalEulerAngles({0, 0, -6});
    ui::MakeGlyph(stamp, ui::icons::kSkull, 56, pal::kBone, {0.0f, 0.5f}, {60, 0});
    ui::MakeText({.name = "Label",
                  .parent = stamp,
                  .position = {30, 0},
                  .size = {360, 100},
                  .text = "DEFEATED",
                  .fontSize = 64,
                  .bold = true});
    // Hidden until something activates it through the reference stored in the manager.
    stamp.gameObject().SetActive(false);
    reward.defeated = stamp.gameObject();

    // The base reward.
    auto& baseRow = ui::MakeRect(
        {.name = "BaseReward", .parent = panel, .anchor = {0.5f, 0.64f}, .size = {600, 120}});
    ui::MakeCoinIcon("Coin", baseRow, {0.5f, 0.5f}, {-170, 0}, 96);
    // Left pivot and left alignment fix the start of the number at 250, clear of the coin, which
    // ends at 178. A longer amount grows to the right and does not run into the coin.
    reward.rewardText = ui::MakeText({.name = "RewardText",
                                      .parent = baseRow,
                                      .anchor = {0.0f, 0.5f},
                                      .position = {250, 0},
                                      .size = {380, 120},
                                      .pivot = {0.0f, 0.5f},
                                      .text = "+0",
                                      .fontSize = 96,
                                      .color = pal::kGold,
                                      .alignment = engine::ui::TextAnchor::MiddleLeft,
                                      .bold = true});

    // The meter: zones, their multiplier labels, the markers, the pointer.
    GameObject& meter = ui::MakeRect({.name = "RewardMeter",
                                      .parent = panel,
                                      .anchor = {0.5f, 0.38f},
                                      .size = {kMeterWidth, 150}});
    // Each multiplier but the last appears on both sides of the middle, hence 2n - 1 zones: 3
    // multipliers give 5 zones of 144 units. An empty list gives -1, so both loops below are
    // skipped and the meter has neither zones nor markers.
    const int zones = static_cast<int>(multiplyers.size()) * 2 - 1;
    const float zoneWidth = kMeterWidth / static_cast<float>(zones);
    for (int i = 0; i < zones; ++i) {
        // The half step gives the centre of zone i: with 5 zones the centres are -288, -144, 0,
        // 144 and 288.
        const float x = -kMeterWidth * 0.5f + zoneWidth * (static_cast<float>(i) + 0.5f);
        // Distance from the nearer end, so 5 zones count 0, 1, 2, 1, 0 and the two halves match.
        const int mirrored = std::min(i, zones - 1 - i);
        // There are three colours, so deeper zones are held at the last one: with 4 multipliers
        // the middle three of 7 zones are all gold.
        const engine::Color c = kZoneColors[std::min(mirrored, 2)];
        // Drawn 6 units narrower than its share to leave a gap between neighbours. The markers use
        // the full width, so a pointer over a gap still falls in a zone.
        auto& zone = ui::MakeImage({.name = "Zone" + std::to_string(i),
                                    .parent = meter,
                                    .position = {x, 0},
                                    .size = {zoneWidth - 6.0f, 120},
                                    .color = c,
                                    .sprite = ui::Rounded(24),
                                    .raycastTarget = false});
        // Stored from left to right, so label i belongs to zone i. The text is empty here, and
        // both halves need filling, not just one label per multiplier.
        reward.rewardsText.emplace_back(&ui::MakeText({.name = "ZoneLabel" + std::to_string(i),
                                                       .parent = zone,
                                                       .size = {zoneWidth, 100},
                                                       .text = "",
                                                       .fontSize = 50,
                                                       .color = pal::kInk,
                                                       .bold = true}));
    }
    // Zone i spans marker i to marker i + 1, each read at its x minus the marker offset.
    for (int i = 0; i <= zones; ++i) {
        // There is one marker more than there are zones. With 5 zones the boundaries are -360,
        // -216, -72, 72, 216 and 360, so a pointer at 10 lies between markers 2 and 3, in the
        // middle zone. The offset is added here because the reader takes it off again; changing
        // one side alone would shift all the boundaries.
        GameObject& marker =
            ui::MakeRect({.name = "Marker" + std::to_string(i),
                          .parent = meter,
                          .position = {-kMeterWidth * 0.5f + zoneWidth * static_cast<float>(i) +
                                           RewardManager::kMarkerOffset,
                                       0},
                          .size = {4, 4}});
        reward.RewardsPosList.emplace_back(&engine::ui::RectOf(marker));
    }
    // Shares the meter as parent with the markers, so their x values can be compared without
    // conversion. Its starting x is the left end of the sweep.
    GameObject& pointer = ui::MakeRect({.name = "Pointer",
                                        .parent = meter,
                                        .position = {-kMeterWidth * 0.5f, 0},
                                        .size = {60, 220}});
    auto& arrow = ui::MakeImage({.name = "Arrow",
                                 .parent = pointer,
                                 .position = {0, 0},
                                 .size = {22, 200},
                                 .color = pal::kBone,
                                 .sprite = ui::Rounded(11),
                                 .raycastTarget = false});
    (void)arrow;
    // A child of the pointer, so the live amount travels with it, above the zones.
    auto& bubble = ui::MakeImage({.name = "Bubble",
                                  .parent = pointer,
                                  .anchor = {0.5f, 1.0f},
                                  .position = {0, 70},
                                  .size = {300, 100},
                                  .color = pal::kNight.WithAlpha(0.9f),
                                  .sprite = ui::Rounded(50),
                                  .raycastTarget = false});
    auto& live = ui::MakeText({.name = "VariableRewardText",
                               .parent = bubble,
                               .size = {290, 90},
                               .text = "",
                               .fontSize = 60,
                               .color = pal::kGold,
                               .bold = true});
    // Sits on the pointer it moves. Only the right end of the sweep is set here, at 360; the left
    // end is the pointer's own position, and both come from kMeterWidth, so the sweep covers
    // exactly the zones.
    auto& sweep = pointer.AddComponent<MoveBonusMeter>();
    sweep.variableRewardText = live;
    sweep.sweepTo = kMeterWidth * 0.5f;
    reward.moveBonusMeter = sweep;
    reward.selectReardObject = pointer;

    // Collect.
    auto& collect = ui::MakeButton({.name = "CollectButton",
                                    .parent = panel,
                                    .anchor = {0.5f, 0.13f},
                                    .size = {560, 170},
                                    .color = engine::Color::Hex(0x3fb56b),
                                    .sprite = ui::Rounded(60),
                                    .label = "COLLECT",
                                    .labelSize = 80,
                                    .labelColor = pal::kBone});
    // The listener is stored in the button and runs later, so it holds a weak reference. If the
    // manager is gone by then, a tap plays the click sound and nothing else.
    const engine::Ref<RewardManager> self(reward);
    collect.onClick.AddListener([self] {
        if (SoundManager::instance) SoundManager::instance->ButtonClickedPlay();
        if (auto* r = self.get()) r->CollectButtonClicked();
    });
    reward.Collect = collect;
    // This is a template name, not an object: RegisterRewardTemplates has to run before the burst
    // is spawned.
    reward.particlesCollector = kRewardCoinBurst;
    reward.cashCollector = panel.gameObject().transform();
    // Called once the manager exists, because it writes the card, pictures and slider straight
    // into its fields.
    BuildMoveProgress(screen, reward);
    // A move unlocked on this screen is presented on the gesture panel.
    reward.mainGestureUnlockPanel = ui.gesturePanel;
    // The progress reads the robot controller's move table and the saved unlock flags.
    reward.moveSteps = [] {
        // Runs at each call and captures nothing, so the table and the unlock flags are as they
        // stand at that moment; a move unlocked after the screen was built is counted.
        std::vector<MoveProgressStep> steps;
        const RobotManager* robot = RobotManager::instance;
        // A scene without a robot controller, or a controller without move data, yields an empty
        // list, so the caller must cope with having no steps.
        if (!robot || !robot->unlockGestureData) return steps;
        for (const auto& row : robot->unlockGestureData->unlockGestureInfos) {
            // Keeps the order of the table and leaves unlocked moves in the list, flagged and not
            // filtered out, so the caller has to skip them itself when it looks for the next move.
            steps.push_back({.levelNum = row.levelNum,
                             .partsOfTotal = row.partsOfTotal,
                             .startingLevel = row.startingLevel,
                             .unlocked = IsMoveUnlocked(row.animationId)});
        }
        return steps;
    };
    return reward;
}

}  // namespace content
