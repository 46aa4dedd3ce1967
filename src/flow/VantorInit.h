#pragma once
// Start-up: fixes the play variant and feature flags for the whole run of the app, starts the
// loading stopwatch and switches on the publisher and ads objects.
#include <optional>

#include "engine/base/Time.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

enum class VarientTypes {
    TurnBasedFightWithSkillAndButtonsFight = 0,
    WithoutTurnBasedFightWithSwipeGestureAndWithoutSkills = 1,
    TapVariant = 2,
};

enum class GameFeatureType : unsigned {
    None = 0,
    Feature_1 = 1,
    Feature_2 = 2,
    Feature_3 = 4,
    Feature_4 = 8,
};

constexpr GameFeatureType operator|(GameFeatureType a, GameFeatureType b) {
    return static_cast<GameFeatureType>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr GameFeatureType operator&(GameFeatureType a, GameFeatureType b) {
    return static_cast<GameFeatureType>(static_cast<unsigned>(a) & static_cast<unsigned>(b));
}

class VantorInit : public engine::Component {
  public:
    engine::Ref<engine::GameObject> quilbyObject;
    engine::Ref<engine::GameObject> adsObject;

    static inline int variantID = 0;
    static inline VarientTypes variantType = VarientTypes::TurnBasedFightWithSkillAndButtonsFight;
    static inline GameFeatureType _gameFeatures = GameFeatureType::None;
    static inline std::optional<engine::Stopwatch> loadingTimeCheck;

    // True when every bit of `featureType` is set (None is always enabled).
    static bool IsFeatureEnable(GameFeatureType featureType) {
        return (_gameFeatures & featureType) == featureType;
    }

    // Maps a variant number onto the variant and flags; the pure part of Start, for tests.
    static void ChooseVariant(int id);

    void Awake() override;
    void Start() override;

  private:
    void ReadyToGo();
};
