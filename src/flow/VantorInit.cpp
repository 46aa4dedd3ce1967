/*
 * Turns variantID into the static variant and feature flags that other code reads, then starts the
 * loading stopwatch and activates two scene objects. Analytics is initialised earlier, in Awake.
 */
#include "flow/VantorInit.h"

#include "engine/base/Log.h"
#include "flow/AnalyticsEvents.h"

void VantorInit::ChooseVariant(int id) {
    switch (id) {
        case 2:
            variantType = VarientTypes::TapVariant;
            _gameFeatures = GameFeatureType::Feature_1;
            engine::Log::Info("Variant : Tap_Variant + jump");
            break;
        case 1:
            variantType = VarientTypes::TapVariant;
            _gameFeatures = GameFeatureType::None;
            engine::Log::Info("Variant : Tap_Variant");
            break;
        // Any number other than 1 or 2, such as 0 or 7, selects the control variant.
        default:
            variantType = VarientTypes::TurnBasedFightWithSkillAndButtonsFight;
            engine::Log::Info("Variant : Control_Variant");
            break;
    }
}

void VantorInit::Awake() {
    AnalyticsEvents::Initialize();
}

void VantorInit::Start() {
    ChooseVariant(variantID);
    ReadyToGo();
}

// The stopwatch starts first, so the time spent activating the objects is counted.
void VantorInit::ReadyToGo() {
    loadingTimeCheck = engine::Stopwatch::StartNew();
    if (auto* q = quilbyObject.get()) q->SetActive(true);
    if (auto* a = adsObject.get()) a->SetActive(true);
}
