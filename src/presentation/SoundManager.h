#pragma once
// The game's audio: every effect, jingle and countdown goes through SoundManager, which owns the
// sources and clips and the three player settings "Sound" (effects), "Music" and "Haptic"
// (1 on, 0 off in the preference store). The settings panel's toggles call
// SoundMusicHapticHandler with the setting's name.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneSingleton.h"

class SoundManager : public engine::Component {
  public:
    using Clip = std::shared_ptr<engine::AudioClip>;

    // The scene's one SoundManager (see engine::SceneSingleton).
    static inline SoundManager* instance = nullptr;

    static constexpr std::string_view kSound = "Sound";
    static constexpr std::string_view kMusic = "Music";
    static constexpr std::string_view kHaptic = "Haptic";
    // Body part ids run 0..80; the two part lists are indexed by them.
    static constexpr int kBodyPartCount = 81;

    // ---- clips ----------------------------------------------------------------------------------
    std::vector<Clip> CollectedsoundClips;  // by body part id: part gained
    std::vector<Clip> LoosesoundClips;      // by body part id: part lost
    std::vector<Clip> robotHitPlayer;       // one is picked at random per strike
    Clip buttonClick;
    Clip goldenBoneCollection;
    Clip fightSound;
    Clip winningSound;
    Clip moneySound;
    Clip trampolineJump;
    Clip wallCollision;
    Clip skillCollection;
    Clip upgradeSkillEarningOrgan;
    Clip ready;
    Clip set;
    Clip fight;
    Clip finishHim;

    // ---- sources --------------------------------------------------------------------------------
    engine::Ref<engine::AudioSource> audioSource_Fx;        // general effects
    engine::Ref<engine::AudioSource> audioSource_Fx1;       // body-part and engage effects
    engine::Ref<engine::AudioSource> audioSource;           // music
    engine::Ref<engine::AudioSource> audioSource_Running;   // running loop
    engine::Ref<engine::AudioSource> audioSource_Winning;   // win and money jingles
    engine::Ref<engine::AudioSource> audioSource_swipping;  // swipe loop

    // ---- settings buttons: the off marker is the first child of the first child -----------------
    engine::Ref<engine::GameObject> SoundBtn;
    engine::Ref<engine::GameObject> MusicBtn;
    engine::Ref<engine::GameObject> HapticButton;

    // Writes missing settings as 1, shows the markers, applies "Sound" to the effect sources,
    // silences the running loop (the runner raises it) and starts the music when it is on.
    void Awake() override;

    // ---- playing: each sets the source's clip and plays it from the start, only while "Sound"
    // is 1 --------------------------------------------------------------------------------------
    void PlayOtherSounds(const Clip& clip);
    // Also a heavy haptic pulse when "Haptic" is 1 (whatever "Sound" is).
    void PlayCollectedLooseSound(const Clip& clip);
    void ButtonClickedPlay();
    void WinningSound();
    void MoneyAtFight();
    void ReadyToFight(const Clip& clip);

    // Flips "Sound", "Music" or "Haptic" between 1 and 0 (other names and values change nothing)
    // and refreshes the markers.
    void SoundMusicHapticHandler(std::string_view setting);
    // Mutes every source but the music while "Sound" is 0 and unmutes them while it is 1 (other
    // values leave them). Awake and the "Sound" toggle call it; the effect sources must agree
    // with the setting, or a source muted at start would stay silent after the player turns
    // sound back on.
    void ApplySoundSetting();
    // Off marker hidden for a setting of 1, shown for 0, left alone otherwise.
    void UpdateMarkers();

    // ---- helpers for callers
    // ----------------------------------------------------------------------
    static bool IsSoundOn();
    static bool IsHapticOn();
    // The haptics service's heavy impact, only when "Haptic" is 1.
    static void HeavyImpactIfEnabled();
    // The clip of a body part id, or nullptr (with an error logged) when the id has none.
    Clip CollectedClip(int partId) const;
    Clip LooseClip(int partId) const;
    // One of robotHitPlayer at random (the cosmetic stream); nullptr when the list is empty.
    Clip RandomRobotHit() const;

  private:
    engine::SceneSingleton<SoundManager> singleton_{instance, "SoundManager"};
    void PlayOn(const engine::Ref<engine::AudioSource>& source, const Clip& clip,
                const char* sourceName);
};
