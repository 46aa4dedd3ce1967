/*
 * Assembles two scenes in code and runs the card sequence of the second. The loading scene creates
 * the start-up objects, a progress bar with a percentage, a cycling hint and a version label, and
 * hands the widgets to the components that update them. The intro scene builds one hidden card per
 * table entry and collects the groups in IntroCards, whose coroutine shows them in turn. When the
 * coroutine ends it activates the fade object, which carries the SceneChanger. References between
 * components are filled in while building, before the sequence needs them.
 */
#include "content/FlowScenes.h"

#include "content/AdCardView.h"
#include "content/GameSounds.h"
#include "content/UiKit.h"
#include "engine/audio/AudioSource.h"
#include "engine/base/Time.h"
#include "engine/input/Input.h"
#include "flow/AdsManager.h"
#include "flow/GameManager.h"
#include "flow/InitManager.h"
#include "flow/VantorInit.h"
#include "presentation/SoundManager.h"

namespace content {

using engine::GameObject;
using engine::Vec2;
using engine::ui::TextAnchor;
namespace pal = ui::palette;

void BuildLoadingScene() {
    ui::MakeBackdropCamera(pal::kDusk, pal::kNight);

    // Start-up: the publisher's object is inert; the ads object survives every later load.
    GameObject& boot = GameObject::Create("VantorInit");
    auto& vantor = boot.AddComponent<VantorInit>();
    GameObject& quilby = GameObject::Create("QuilbyObject");
    quilby.SetActive(false);
    GameObject& ads = GameObject::Create("AdsManager");
    ads.SetActive(false);
    ads.AddComponent<AdsManager>();
    AdCardView::Build(ads);
    // Both objects are already inactive when VantorInit receives them, so it starts out with two
    // references to switched-off objects.
    vantor.quilbyObject = quilby;
    vantor.adsObject = ads;

    GameObject& canvas = ui::MakeCanvas("LoadingCanvas");
    auto& root = canvas.transform();
    ui::MakeText({.name = "Title",
                  .parent = root,
                  .anchor = {0.5f, 0.63f},
                  .size = {1000, 220},
                  .text = "MARROW",
                  .fontSize = 190,
                  .bold = true});
    ui::MakeText({.name = "Tagline",
                  .parent = root,
                  .anchor = {0.5f, 0.555f},
                  .size = {1000, 80},
                  .text = "from bone to armour",
                  .fontSize = 54,
                  .color = pal::kSteel});

    auto& track = ui::MakeImage({.name = "ProgressTrack",
                                 .parent = root,
                                 .anchor = {0.5f, 0.3f},
                                 .size = {760, 48},
                                 .color = pal::kInk.WithAlpha(0.85f),
                                 .sprite = ui::Rounded(24)});
    GameObject& fillObject = ui::MakeFullScreen("ProgressFill", track.transform());
    // The bar is a filled Image inside the track, not a Slider, although InitManager's field for
    // it is named progressSlider. The horizontal fill uncovers it from one side without changing
    // its size.
    auto& fill = fillObject.AddComponent<engine::ui::Image>();
    fill.color = pal::kGold;
    fill.sprite = ui::Rounded(24);
    fill.type = engine::ui::Image::Type::Filled;
    fill.fillMethod = engine::ui::Image::FillMethod::Horizontal;
    fill.raycastTarget = false;
    auto& percent = ui::MakeText({.name = "ProgressText",
                                  .parent = root,
                                  .anchor = {0.5f, 0.3f},
                                  .position = {0, 80},
                                  .size = {400, 70},
                                  .text = "0%",
                                  .fontSize = 56,
                                  .bold = true});

    GameObject& manager = GameObject::Create("InitManager");
    auto& init = manager.AddComponent<InitManager>();
    init.progressSlider = fill;
    init.progressPercentageText = percent;

    // Created without text: the wording comes from the list given to SceneLoadingTextAnimation
    // below.
    auto& hint = ui::MakeText({.name = "LoadingText",
                               .parent = root,
                               .anchor = {0.5f, 0.3f},
                               .position = {0, -90},
                               .size = {1000, 70},
                               .fontSize = 44,
                               .color = pal::kSteel});
    auto& cycle = hint.gameObject().AddComponent<SceneLoadingTextAnimation>();
    cycle.text = hint;
    cycle.textList = {"Preparing to fight...", "Polishing the bones...", "Oiling the robots...",
                      "Lacing up the boots..."};
    cycle.delay = 1.2f;

    auto& version = ui::MakeText({.name = "Version",
                                  .parent = root,
                                  .anchor = {1.0f, 0.0f},
                                  .position = {-170, 50},
                                  .size = {300, 60},
                                  .fontSize = 36,
                                  .color = pal::kSteel.WithAlpha(0.8f),
                                  .alignment = TextAnchor::MiddleRight});
    version.gameObject().AddComponent<GameVersionInfoTextView>().text = version;
}

// ---- intro --------------------------------------------------------------------------------------

namespace {

struct Card {
    const char* title;
    const char* body;
};

// The order here is the order on screen. BuildIntroScene takes both the number of cards and the
// total in the step label from this table, so adding an entry needs no other change.
constexpr Card kCards[] = {
    {"It starts with bones.", "A lone skeleton wakes at the start of a long, winding track."},
    {"Every gate changes you.",
     "Run through gates to gain organs, muscles, skin, clothes and armour.\nSome gates take them "
     "away again."},
    {"Mind the track.",
     "Walls knock parts off, trampolines throw you forward,\nand small robots wait beside the "
     "way."},
    {"Beat the robot.",
     "At the end of every track a robot is waiting.\nGrow strong enough to bring it down."},
};

}  // namespace

// The cards and closingFade have to be filled in before this runs, because the coroutine walks the
// list from its first entry.
void IntroCards::Start() {
    StartCoroutine(Show());
}

engine::Routine IntroCards::Show() {
    for (std::size_t i = 0; i < cards.size(); ++i) {
        // Set before the empty check, so currentCard() also counts a card that is skipped. After
        // the sequence it stays at the last index.
        current_ = static_cast<int>(i);
        auto* group = cards[i].get();
        if (!group) continue;
        group->gameObject().SetActive(true);
        // Alpha is written before each wait, so a card's first visible frame has alpha 0. A
        // fadeSeconds of zero skips the loop and with it the division.
        for (float t = 0.0f; t < fadeSeconds; t += engine::Time::deltaTime()) {
            group->alpha = t / fadeSeconds;
            co_await engine::NextFrame{};
        }
        // The loop stops at the first t that reaches fadeSeconds without drawing it, so full
        // opacity has to be set here.
        group->alpha = 1.0f;
        float shown = 0.0f;
        while (shown < secondsPerCard) {
            // Waiting a frame before reading the input keeps one tap from ending two cards, even
            // when there is no fade between them. Taps during a fade are not looked at.
            co_await engine::NextFrame{};
            if (engine::Input::GetMouseButtonDown(0)) break;
            shown += engine::Time::deltaTime();
        }
        // The last card is neither faded out nor hidden, so it stays on screen beneath the closing
        // fade. With the default times every earlier card takes about 0.35 + 3.2 + 0.35 = 3.9
        // seconds unless it is tapped.
        if (i + 1 < cards.size()) {
            for (float t = fadeSeconds; t > 0.0f; t -= engine::Time::deltaTime()) {
                group->alpha = t / fadeSeconds;
                co_await engine::NextFrame{};
            }
            // The fade-out stops just short of alpha 0, and switching the card off removes what is
            // left.
            group->gameObject().SetActive(false);
        }
    }
    // Activating this object is the only link from the cards to the scene change; with an empty
    // reference the sequence ends on the last card.
    if (auto* fade = closingFade.get()) fade->SetActive(true);
}

void BuildIntroScene() {
    ui::MakeBackdropCamera(pal::kDusk, pal::kNight);
    GameObject& canvas = ui::MakeCanvas("IntroCanvas");
    auto& root = canvas.transform();
    // Added while its list is still empty. The loop below and the last line of this function
    // complete it, so Start must not run before then.
    auto& cards = canvas.AddComponent<IntroCards>();

    int n = 0;
    for (const Card& c : kCards) {
        GameObject& card = ui::MakeFullScreen("Card" + std::to_string(n), root);
        auto& group = card.AddComponent<engine::ui::CanvasGroup>();
        group.alpha = 0.0f;
        // n counts from 0 and the label from 1, so the first of the four cards reads "1 / 4".
        ui::MakeText({.name = "Step",
                      .parent = card,
                      .anchor = {0.5f, 0.66f},
                      .size = {900, 80},
                      .text = std::to_string(n + 1) + " / " + std::to_string(std::size(kCards)),
                      .fontSize = 44,
                      .color = pal::kGold});
        ui::MakeText({.name = "Title",
                      .parent = card,
                      .anchor = {0.5f, 0.57f},
                      .size = {1000, 140},
                      .text = c.title,
                      .fontSize = 92,
                      .bold = true});
        ui::MakeText({.name = "Body",
                      .parent = card,
                      .anchor = {0.5f, 0.45f},
                      .size = {960, 260},
                      .text = c.body,
                      .fontSize = 46,
                      .color = pal::kSteel});
        // Show activates each card when its turn comes, so until then no card may be active.
        card.SetActive(false);
        cards.cards.push_back(group);
        ++n;
    }
    ui::MakeText({.name = "Hint",
                  .parent = root,
                  .anchor = {0.5f, 0.12f},
                  .size = {900, 70},
                  .text = "tap to continue",
                  .fontSize = 40,
                  .color = pal::kSteel.WithAlpha(0.7f)});

    // The closing fade covers everything; it switches on the loading label as it ends.
    GameObject& fadeCanvas = ui::MakeCanvas("FadeCanvas", 10);
    GameObject& fade = ui::MakeFullScreen("Fade", fadeCanvas.transform());
    auto& black = fade.AddComponent<engine::ui::Image>();
    // Black with zero alpha, so the screen does not jump to black when the fade object is switched
    // on.
    black.color = engine::Color{0, 0, 0, 0};
    // The label hangs on the canvas beside the fade, not under it, so the two can be switched on
    // separately. It is created after the fade so that it is drawn on top of the black.
    auto& loading = ui::MakeText({.name = "LoadingLabel",
                                  .parent = fadeCanvas,
                                  .size = {900, 90},
                                  .text = "Loading...",
                                  .fontSize = 56});
    loading.gameObject().SetActive(false);
    // Switched off before SceneChanger is added, and its two references are set below while it is
    // still off. They are therefore in place when Show activates the object.
    fade.SetActive(false);
    auto& changer = fade.AddComponent<SceneChanger>();
    changer.img = black;
    changer.loadingTextView = loading.gameObject();
    cards.closingFade = fade;
}

}  // namespace content
