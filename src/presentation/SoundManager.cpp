/*
 * Plays the game's sounds and keeps the music, sound and haptic settings in PlayerPrefs as 1 for
 * on and 0 for off. Awake fills in missing settings, brings markers and mutes in line with them
 * and then starts the music; later SoundMusicHapticHandler flips one setting, applies it and
 * redraws the markers. Single sounds go through PlayOn, which reads the saved setting at each
 * call. The part and robot-hit clips are only looked up here and returned to the caller.
 */
#include "presentation/SoundManager.h"

#include <string>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/prefs/Preferences.h"
#include "engine/services/Services.h"

using engine::PlayerPrefs;

namespace {

// The off marker of a settings button: the first child of its first child.
engine::GameObject* OffMarker(const engine::Ref<engine::GameObject>& button) {
    engine::GameObject* b = button.get();
    // Each child count is tested before GetChild(0), so a button built differently yields nullptr.
    if (!b || b->transform().childCount() == 0) return nullptr;
    engine::Transform* first = b->transform().GetChild(0);
    if (first->childCount() == 0) return nullptr;
    return &first->GetChild(0)->gameObject();
}

void ShowMarkerFor(const engine::Ref<engine::GameObject>& button, std::string_view key) {
    const int value = PlayerPrefs::GetInt(key);
    // Any value but 0 or 1 leaves the marker as it is.
    if (value != 0 && value != 1) return;
    engine::GameObject* marker = OffMarker(button);
    if (!marker) {
        // A button that is not set is passed over silently; only one that exists without a marker
        // is worth a warning.
        if (button)
            engine::Log::Warning("SoundManager: the " + std::string(key) +
                                 " button has no off marker");
        return;
    }
    marker->SetActive(value == 0);
}

void SetMute(const engine::Ref<engine::AudioSource>& source, bool mute) {
    if (engine::AudioSource* s = source.get()) s->mute = mute;
}

}  // namespace

void SoundManager::Awake() {
    singleton_.Claim(*this);
    // Has to run before the settings are read below. On a first start everything is on, while a
    // saved 0 is kept because its key exists.
    for (std::string_view key : {kMusic, kSound, kHaptic}) {
        if (!PlayerPrefs::HasKey(key)) PlayerPrefs::SetInt(key, 1);
    }
    UpdateMarkers();
    // The saved "Sound" reaches every effect source before anything plays, and the running
    // loop stays silent until the runner raises it: a start screen hears only the music.
    ApplySoundSetting();
    if (engine::AudioSource* running = audioSource_Running.get()) running->SetVolume(0.0f);
    if (PlayerPrefs::GetInt(kMusic) == 1) {
        if (engine::AudioSource* music = audioSource.get()) music->Play();
        if (engine::AudioSource* running = audioSource_Running.get()) running->Play();
    }
}

// Goes through the five effect sources. The music source is left out because it follows its own
// setting. Sources are muted, not stopped.
void SoundManager::ApplySoundSetting() {
    const int value = PlayerPrefs::GetInt(kSound);
    if (value != 0 && value != 1) return;
    for (const auto* source : {&audioSource_Fx, &audioSource_Fx1, &audioSource_Running,
                               &audioSource_Winning, &audioSource_swipping}) {
        SetMute(*source, value == 0);
    }
}

// ---- playing -----------------------------------------------------------------------------------

bool SoundManager::IsSoundOn() {
    return PlayerPrefs::GetInt(kSound) == 1;
}
bool SoundManager::IsHapticOn() {
    return PlayerPrefs::GetInt(kHaptic) == 1;
}

void SoundManager::HeavyImpactIfEnabled() {
    if (IsHapticOn()) engine::Services::Haptics().HeavyImpact();
}

// The setting is tested before the source, so a missing source is reported only while sound is on.
// `sourceName` serves just the warning text.
void SoundManager::PlayOn(const engine::Ref<engine::AudioSource>& source, const Clip& clip,
                          const char* sourceName) {
    if (!IsSoundOn()) return;
    engine::AudioSource* s = source.get();
    if (!s) {
        engine::Log::Warning(std::string("SoundManager: no ") + sourceName + " source");
        return;
    }
    // A source holds one clip at a time, so methods that share a source replace each other's
    // sound.
    s->clip = clip;
    s->Play();
}

void SoundManager::PlayOtherSounds(const Clip& clip) {
    PlayOn(audioSource_Fx, clip, "effects");
}

void SoundManager::PlayCollectedLooseSound(const Clip& clip) {
    PlayOn(audioSource_Fx1, clip, "body-part effects");
    // Outside PlayOn on purpose of the settings: the impact depends on the haptic setting alone
    // and comes even with sound off.
    HeavyImpactIfEnabled();
}

void SoundManager::ButtonClickedPlay() {
    PlayOn(audioSource_Fx, buttonClick, "effects");
}
// Shares its source with MoneyAtFight, so whichever is called later takes over.
void SoundManager::WinningSound() {
    PlayOn(audioSource_Winning, winningSound, "jingle");
}
void SoundManager::MoneyAtFight() {
    PlayOn(audioSource_Winning, moneySound, "jingle");
}
void SoundManager::ReadyToFight(const Clip& clip) {
    PlayOn(audioSource_Fx, clip, "effects");
}

// ---- settings ----------------------------------------------------------------------------------

void SoundManager::SoundMusicHapticHandler(std::string_view setting) {
    // A name that matches none of the three settings changes nothing and just redraws the markers.
    if (setting == kSound) {
        const int value = PlayerPrefs::GetInt(kSound);
        if (value == 1 || value == 0) {
            // Saved first, because ApplySoundSetting reads the value back from PlayerPrefs.
            PlayerPrefs::SetInt(kSound, value == 1 ? 0 : 1);
            ApplySoundSetting();
        }
    } else if (setting == kMusic) {
        const int value = PlayerPrefs::GetInt(kMusic);
        if (value == 1) {
            PlayerPrefs::SetInt(kMusic, 0);
            SetMute(audioSource, true);
        } else if (value == 0) {
            PlayerPrefs::SetInt(kMusic, 1);
            if (engine::AudioSource* music = audioSource.get()) {
                music->mute = false;
                // Unmuting alone is not enough: when the game started with music off, Awake never
                // called Play on this source.
                music->Play();
            }
        }
    } else if (setting == kHaptic) {
        const int value = PlayerPrefs::GetInt(kHaptic);
        if (value == 1 || value == 0) PlayerPrefs::SetInt(kHaptic, value == 1 ? 0 : 1);
    }
    // Comes after the flip so that the markers show the new values.
    UpdateMarkers();
}

void SoundManager::UpdateMarkers() {
    ShowMarkerFor(SoundBtn, kSound);
    ShowMarkerFor(MusicBtn, kMusic);
    ShowMarkerFor(HapticButton, kHaptic);
}

// ---- clip look-ups -----------------------------------------------------------------------------

namespace {

// The part id is the index into the list. With three clips, ids 0 to 2 are valid, while -1 and 3
// log an error and give nullptr.
SoundManager::Clip PartClip(const std::vector<SoundManager::Clip>& list, int partId,
                            const char* listName) {
    if (partId < 0 || partId >= static_cast<int>(list.size())) {
        engine::Log::Error(std::string("SoundManager: ") + listName + " has no clip for part " +
                           std::to_string(partId));
        return nullptr;
    }
    return list[static_cast<std::size_t>(partId)];
}

}  // namespace

SoundManager::Clip SoundManager::CollectedClip(int partId) const {
    return PartClip(CollectedsoundClips, partId, "CollectedsoundClips");
}

SoundManager::Clip SoundManager::LooseClip(int partId) const {
    return PartClip(LoosesoundClips, partId, "LoosesoundClips");
}

SoundManager::Clip SoundManager::RandomRobotHit() const {
    // An empty list leaves nothing to pick from, so the result is nullptr, with no log entry.
    if (robotHitPlayer.empty()) return nullptr;
    // Relies on Range leaving out its upper bound: three clips must give 0, 1 or 2.
    return robotHitPlayer[static_cast<std::size_t>(
        engine::Random::Cosmetic().Range(0, static_cast<int>(robotHitPlayer.size())))];
}
