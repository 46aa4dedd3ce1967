/*
 * Shows the built-in provider's ads as a full-screen card. Build assembles the card hidden, Awake
 * hooks two callbacks into the provider, and those callbacks fill in the card and switch it on and
 * off. Update only runs the visible countdown: reaching zero closes nothing here, since the card
 * goes away when the provider calls onHideCard. The close button takes the same route, asking the
 * provider to end the ad instead of hiding the card directly.
 */
#include "content/AdCardView.h"

#include <cmath>

#include "content/UiKit.h"
#include "engine/base/Time.h"
#include "engine/services/BuiltInAdProvider.h"
#include "engine/services/Services.h"

namespace content {

namespace pal = ui::palette;

void AdCardView::Awake() {
    provider_ = dynamic_cast<engine::BuiltInAdProvider*>(&engine::Services::Ads());
    if (!provider_) return;  // another provider draws its own ads
    // The provider stores these callbacks and could call them after this view has gone, so they
    // hold a Ref and test it on each call instead of capturing `this`.
    engine::Ref<AdCardView> self(this);
    provider_->onShowCard = [self](const engine::AdCard& c) {
        AdCardView* v = self.get();
        if (!v) return;
        v->remaining_ = c.seconds;
        if (auto* t = v->title.get())
            t->text = c.kind == engine::AdKind::RewardedVideo ? "Rewarded video" : "Advertisement";
        if (auto* b = v->closeButton.get()) b->SetActive(c.kind == engine::AdKind::RewardedVideo);
        if (auto* k = v->card.get()) k->SetActive(true);
    };
    provider_->onHideCard = [self] {
        if (AdCardView* v = self.get()) {
            if (auto* k = v->card.get()) k->SetActive(false);
        }
    };
}

// provider_ is a plain pointer that owns nothing. It is compared before it is used, because a
// provider that has been replaced may no longer exist.
void AdCardView::OnDestroy() {
    // Only unhook a provider that is still the installed one.
    if (provider_ && provider_ == &engine::Services::Ads()) {
        provider_->onShowCard = nullptr;
        provider_->onHideCard = nullptr;
    }
}

// The view sits on the canvas, not on the card, so it stays active while the card is hidden and
// has to check for that itself.
void AdCardView::Update() {
    auto* k = card.get();
    if (!k || !k->activeSelf()) return;
    // Unscaled time keeps the countdown moving when the game's time scale is zero. The clamp stops
    // a long frame from taking it below zero.
    remaining_ = std::max(0.0f, remaining_ - engine::Time::unscaledDeltaTime());
    // Rounding up makes 4.2 seconds read "5", and "0" appears only once the time is used up.
    if (auto* t = countdown.get())
        t->text = std::to_string(static_cast<int>(std::ceil(remaining_)));
}

void AdCardView::CloseClicked() {
    if (provider_ && provider_ == &engine::Services::Ads()) provider_->CloseShownAd();
}

AdCardView& AdCardView::Build(engine::GameObject& parent) {
    engine::GameObject& canvas = ui::MakeCanvas("AdCanvas", 100);
    canvas.transform().SetParent(&parent.transform(), false);
    auto& view = canvas.AddComponent<AdCardView>();
    engine::GameObject& cardObject = ui::MakeFullScreen("AdCard", canvas.transform());
    cardObject.AddComponent<engine::ui::Image>().color = pal::kInk.WithAlpha(0.96f);
    auto& title = ui::MakeText({.name = "AdTitle",
                                .parent = cardObject,
                                .anchor = {0.5f, 0.58f},
                                .size = {900, 140},
                                .text = "Advertisement",
                                .fontSize = 84,
                                .bold = true});
    ui::MakeText({.name = "AdBody",
                  .parent = cardObject,
                  .size = {900, 100},
                  .text = "Thanks for supporting Marrow",
                  .fontSize = 48,
                  .color = pal::kSteel});
    auto& countdown = ui::MakeText({.name = "AdCountdown",
                                    .parent = cardObject,
                                    .anchor = {0.5f, 0.4f},
                                    .size = {300, 160},
                                    .fontSize = 120,
                                    .color = pal::kGold,
                                    .bold = true});
    engine::Ref<AdCardView> ref(view);
    auto& close = ui::MakeButton({.name = "AdClose",
                                  .parent = cardObject,
                                  .anchor = {1.0f, 1.0f},
                                  .position = {-110, -110},
                                  .size = {140, 140},
                                  .color = pal::kBlood,
                                  .label = "X",
                                  .labelSize = 80,
                                  .labelColor = pal::kBone,
                                  .onClick = [ref] {
                                      if (auto* v = ref.get()) v->CloseClicked();
                                  }});
    // The callbacks read these fields when an ad is shown, not when they are hooked, so filling
    // them in after AddComponent is early enough.
    view.card = cardObject;
    view.title = title;
    view.countdown = countdown;
    view.closeButton = close.gameObject();
    cardObject.SetActive(false);
    return view;
}

}  // namespace content
