/*
 * Each sound is a small procedure that adds tones and noise to a buffer, with start times and
 * lengths in seconds, and one table pairs it with a name, a clip length, a loop flag and a peak.
 * Lookups by name go through Find, so an unknown name fails the same way in each of them.
 * SynthesizeClip renders on the first request and then serves a cache guarded by a mutex, while
 * RenderSynthesizedClip renders anew and leaves the cache alone. UseSynthesizedClips hands cached
 * clips to the sound manager, so fields filled from the same name share one clip.
 */
#include "content/GameSounds.h"

#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>

#include "engine/audio/AudioSource.h"
#include "engine/audio/Synthesis.h"
#include "presentation/SoundManager.h"

namespace content {
namespace {

using namespace engine::synth;

constexpr float kPeak = 0.89f;  // a hair under the 0.9 ceiling

void Click(Buffer& b, Noise& n) {
    AddTone(b, {0.0, 0.05, 2000.0, 0.0, Wave::Sine, 1.0f, Pluck(0.008, 0.0005, 0.005)});
    AddNoise(b, n, {0.0, 0.02, 0.5f, 0.0, 0.0, 3000.0, Pluck(0.003, 0.0005, 0.005)});
}

// The second note enters at 0.07 s while the first still sounds until 0.09 s, so the two run
// together without a gap. It ends at 0.07 + 0.38 = 0.45 s, exactly the clip length in the table;
// change the two together.
void Coin(Buffer& b, Noise&) {
    AddTone(b, {0.0, 0.09, Midi(83), 0.0, Wave::Square, 0.6f, Pluck(0.1)});
    AddTone(b, {0.07, 0.38, Midi(88), 0.0, Wave::Square, 0.6f, Pluck(0.12)});
}

void Hit(Buffer& b, Noise& n) {
    AddTone(b, {0.0, 0.3, 160.0, 55.0, Wave::Sine, 1.0f, Pluck(0.08, 0.001, 0.02)});
    AddNoise(b, n, {0.0, 0.15, 0.8f, 1500.0, 0.0, 0.0, Pluck(0.04, 0.001, 0.02)});
}

void Whoosh(Buffer& b, Noise& n) {
    AddNoise(b, n, {0.0, 0.6, 1.0f, 300.0, 2500.0, 150.0, Bell()});
}

void Jingle(Buffer& b, Noise&) {
    const int notes[] = {72, 76, 79};
    for (int i = 0; i < 3; ++i) {
        // The three notes start at 0, 0.12 and 0.24 s, each doubled an octave up. The closing note
        // at 0.36 s keeps the same spacing and ends at 1.2 s, the table's length.
        const double t = 0.12 * i;
        AddTone(b, {t, 0.3, Midi(notes[i]), 0.0, Wave::Triangle, 0.5f, Pluck(0.2)});
        AddTone(b, {t, 0.3, Midi(notes[i] + 12), 0.0, Wave::Sine, 0.15f, Pluck(0.12)});
    }
    AddTone(b, {0.36, 0.84, Midi(84), 0.0, Wave::Triangle, 0.6f, Pluck(0.35, 0.002, 0.1)});
    AddTone(b, {0.36, 0.84, Midi(96), 0.0, Wave::Sine, 0.15f, Pluck(0.25, 0.002, 0.1)});
}

void Pop(Buffer& b, Noise& n) {
    AddTone(b, {0.0, 0.15, 300.0, 1100.0, Wave::Sine, 1.0f, Pluck(0.045, 0.001, 0.02)});
    AddNoise(b, n, {0.0, 0.01, 0.3f, 0.0, 0.0, 2000.0, Pluck(0.003, 0.0005, 0.004)});
}

void Thud(Buffer& b, Noise& n) {
    AddTone(b, {0.0, 0.35, 110.0, 40.0, Wave::Sine, 1.0f, Pluck(0.1, 0.002, 0.03)});
    AddNoise(b, n, {0.0, 0.15, 0.7f, 400.0, 0.0, 0.0, Pluck(0.05, 0.001, 0.02)});
}

void Bounce(Buffer& b, Noise&) {
    AddTone(b, {0.0, 0.5, 140.0, 520.0, Wave::Sine, 1.0f, Pluck(0.25, 0.003, 0.05)});
    AddTone(b, {0.0, 0.5, 280.0, 1040.0, Wave::Sine, 0.25f, Pluck(0.15, 0.003, 0.05)});
}

void Crash(Buffer& b, Noise& n) {
    AddNoise(b, n, {0.0, 0.8, 1.0f, 6000.0, 0.0, 0.0, Pluck(0.22, 0.001, 0.05)});
    AddNoise(b, n, {0.0, 0.4, 0.8f, 700.0, 0.0, 0.0, Pluck(0.1, 0.001, 0.05)});
    AddTone(b, {0.0, 0.3, 90.0, 45.0, Wave::Sine, 0.6f, Pluck(0.08)});
    // Debris landing after the impact.
    for (int i = 0; i < 6; ++i) {
        // With a draw between 0 and 1 a piece starts between 0.08 and 0.58 s, so the latest one
        // ends at 0.63 s, inside the 0.8 s clip.
        const double t = 0.08 + 0.5 * n.Unit();
        AddNoise(b, n, {t, 0.05, 0.35f, 3000.0, 0.0, 500.0, Pluck(0.012, 0.0005, 0.01)});
    }
}

void Countdown(Buffer& b, Noise&) {
    AddTone(b, {0.0, 0.3, 880.0, 0.0, Wave::Square, 0.7f, Pluck(0.6, 0.005, 0.06)});
}

void Fight(Buffer& b, Noise&) {
    for (int note : {45, 57, 64}) {
        // Each note starts 3% flat and slides up to its pitch: the lowest, 110 Hz, begins near
        // 106.7 Hz.
        AddTone(b,
                {0.0, 0.9, Midi(note) * 0.97, Midi(note), Wave::Saw, 0.4f, Pluck(1.2, 0.04, 0.15)});
    }
}

void Win(Buffer& b, Noise&) {
    const int lead[] = {67, 72, 76};
    for (int i = 0; i < 3; ++i) {
        // Notes are 0.15 s apart but 0.2 s long, so they overlap slightly. The final chord falls
        // on the next step, 0.45 s, and lasts to 1.6 s, the end of the clip.
        AddTone(b, {0.15 * i, 0.2, Midi(lead[i]), 0.0, Wave::Square, 0.45f, Pluck(0.2)});
    }
    for (int note : {72, 76, 79, 84}) {
        AddTone(b, {0.45, 1.15, Midi(note), 0.0, Wave::Triangle, 0.3f, Pluck(0.6, 0.005, 0.2)});
    }
    AddTone(b, {0.45, 1.15, Midi(48), 0.0, Wave::Square, 0.3f, Pluck(0.5, 0.005, 0.2)});
}

void Money(Buffer& b, Noise& n) {
    const int pitches[] = {88, 91, 93, 96};
    for (int i = 0; i < 14; ++i) {
        // A jitter of up to 0.02 s breaks up the even 0.07 s spacing. The last coin starts at 0.93
        // s at the latest and ends by 1.07 s, inside the 1.2 s clip.
        const double t = 0.07 * i + 0.02 * n.Unit();
        // A draw of 0.6 gives 2.4, hence index 2 and note 93. The remainder keeps a draw of
        // exactly 1 from reading past the array.
        const int note = pitches[static_cast<int>(n.Unit() * 4.0) % 4];
        // Fades the shower from 0.5 for the first coin to 0.24 for the fourteenth; many more coins
        // would take the amplitude below zero.
        const float amp = 0.5f - 0.02f * static_cast<float>(i);
        AddTone(b, {t, 0.14, Midi(note), 0.0, Wave::Square, amp, Pluck(0.05)});
        AddTone(b, {t, 0.14, Midi(note + 12), 0.0, Wave::Sine, amp * 0.3f, Pluck(0.03)});
    }
}

void Swoosh(Buffer& b, Noise& n) {
    AddNoise(b, n, {0.0, 0.3, 1.0f, 800.0, 5000.0, 400.0, Bell()});
}

void Step(Buffer& b, Noise& n) {
    // Two footfalls per loop; the second a little softer and lower so it does not sound
    // mechanical.
    const double at[] = {0.0, 0.25};
    for (int i = 0; i < 2; ++i) {
        // The second footfall comes at half of the 0.5 s loop, so the steps stay evenly spaced
        // across the repeat. Its tone starts at 95 * 0.92 = 87.4 Hz.
        const double pitch = i == 0 ? 1.0 : 0.92;
        const float amp = i == 0 ? 1.0f : 0.85f;
        AddTone(b, {at[i], 0.1, 95.0 * pitch, 50.0 * pitch, Wave::Sine, 0.8f * amp,
                    Pluck(0.025, 0.001, 0.02)});
        AddNoise(b, n, {at[i], 0.06, 0.6f * amp, 900.0, 0.0, 80.0, Pluck(0.015, 0.001, 0.02)});
    }
}

void Skill(Buffer& b, Noise&) {
    const int notes[] = {88, 92, 95, 100};
    for (int i = 0; i < 4; ++i) {
        AddTone(b,
                {0.06 * i, 0.5, Midi(notes[i]), 0.0, Wave::Sine, 0.5f, Pluck(0.15, 0.002, 0.05)});
        // The factor 2.01 instead of 2 puts the upper partial slightly sharp of the octave, which
        // sounds more like a bell.
        AddTone(b, {0.06 * i, 0.5, Midi(notes[i]) * 2.01, 0.0, Wave::Sine, 0.12f,
                    Pluck(0.08, 0.002, 0.05)});
    }
}

void Upgrade(Buffer& b, Noise&) {
    AddTone(b, {0.0, 0.2, Midi(79), 0.0, Wave::Triangle, 0.6f, Pluck(0.15)});
    AddTone(b, {0.12, 0.48, Midi(86), 0.0, Wave::Triangle, 0.6f, Pluck(0.25, 0.002, 0.08)});
    AddTone(b, {0.12, 0.48, Midi(98), 0.0, Wave::Sine, 0.12f, Pluck(0.15, 0.002, 0.08)});
}

void Finish(Buffer& b, Noise& n) {
    for (int note : {50, 57, 62}) {
        // Each note of the chord slides down five semitones, for example from 50 to 45.
        AddTone(b, {0.0, 1.2, Midi(note), Midi(note - 5), Wave::Saw, 0.35f, Pluck(0.6, 0.02, 0.2)});
    }
    AddTone(b, {0.0, 0.4, 120.0, 40.0, Wave::Sine, 0.8f, Pluck(0.12, 0.002, 0.05)});
    AddNoise(b, n, {0.0, 0.3, 0.5f, 2000.0, 0.0, 0.0, Pluck(0.06, 0.001, 0.05)});
}

// 8 s: four bars of 4/4 at 120 bpm over C - Am - F - G.
void Music(Buffer& b, Noise& n) {
    constexpr double beat = 0.5;
    const int roots[4] = {48, 45, 41, 43};  // C3 A2 F2 G2
    const int chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
    for (int bar = 0; bar < 4; ++bar) {
        // A bar lasts 4 * 0.5 = 2 s, so the bars start at 0, 2, 4 and 6 s and fill the 8 s loop
        // exactly.
        const double t0 = bar * 4 * beat;
        // Pad: the chord held for the bar, fading out just before the next one.
        for (int note : chords[bar]) {
            AddTone(b, {t0, 4 * beat, Midi(note), 0.0, Wave::Sine, 0.07f, Pluck(3.0, 0.08, 0.25)});
        }
        // Bass on the eighths: root, root, octave, root.
        const int pattern[4] = {0, 0, 12, 0};
        for (int e = 0; e < 8; ++e) {
            // Eighths are 0.25 s apart and 0.22 s long, leaving a short gap between them. The
            // four-step pattern plays twice a bar: in the first bar the third eighth is 48 + 12 =
            // 60.
            AddTone(b, {t0 + e * beat / 2, 0.22, Midi(roots[bar] + pattern[e % 4]), 0.0,
                        Wave::Square, 0.3f, Pluck(0.15, 0.004, 0.03)});
        }
        // Drums: kick on 1 and 3, snare on 2 and 4, hats on every eighth.
        for (int k = 0; k < 4; k += 2) {
            AddTone(b,
                    {t0 + k * beat, 0.22, 150.0, 45.0, Wave::Sine, 0.8f, Pluck(0.09, 0.002, 0.03)});
        }
        for (int s = 1; s < 4; s += 2) {
            AddNoise(b, n, {t0 + s * beat, 0.16, 0.4f, 0.0, 0.0, 1200.0, Pluck(0.06, 0.001, 0.03)});
            AddTone(b,
                    {t0 + s * beat, 0.1, 190.0, 0.0, Wave::Sine, 0.25f, Pluck(0.04, 0.001, 0.03)});
        }
        for (int h = 0; h < 8; ++h) {
            // Even eighths fall on the beat and are louder than the odd ones between beats.
            AddNoise(b, n,
                     {t0 + h * beat / 2, 0.05, h % 2 ? 0.08f : 0.14f, 0.0, 0.0, 7000.0,
                      Pluck(0.015, 0.001, 0.02)});
        }
    }
    // Melody: (start beat, beats, note) over the four bars.
    struct Note {
        int start, beats, note;
    };
    const Note melody[] = {{0, 1, 76},  {1, 1, 79},  {2, 1, 81},  {3, 1, 79}, {4, 2, 76},
                           {6, 1, 72},  {7, 1, 74},  {8, 1, 72},  {9, 1, 74}, {10, 1, 76},
                           {11, 1, 79}, {12, 2, 74}, {14, 1, 71}, {15, 1, 74}};
    for (const Note& m : melody) {
        // The 0.04 s cut separates repeated or neighbouring notes: {4, 2, 76} starts at 2 s and
        // lasts 0.96 s. The last note ends at 7.96 s, before the loop comes round.
        AddTone(b, {m.start * beat, m.beats * beat - 0.04, Midi(m.note), 0.0, Wave::Triangle, 0.2f,
                    Pluck(0.5, 0.01, 0.05)});
    }
}

// Music and the running loop play under everything else, so they peak lower.
const Recipe kRecipes[] = {
    {"click", 0.06, false, kPeak, Click},
    {"coin", 0.45, false, kPeak, Coin},
    {"hit", 0.3, false, kPeak, Hit},
    {"whoosh", 0.6, false, kPeak, Whoosh},
    {"jingle", 1.2, false, kPeak, Jingle},
    {"music", 8.0, true, 0.7f, Music},
    {"pop", 0.15, false, kPeak, Pop},
    {"thud", 0.35, false, kPeak, Thud},
    {"bounce", 0.5, false, kPeak, Bounce},
    {"crash", 0.8, false, kPeak, Crash},
    {"countdown", 0.3, false, kPeak, Countdown},
    {"fight", 0.9, false, kPeak, Fight},
    {"win", 1.6, false, kPeak, Win},
    {"money", 1.2, false, kPeak, Money},
    {"swoosh", 0.3, false, kPeak, Swoosh},
    {"step", 0.5, true, 0.6f, Step},
    {"skill", 0.7, false, kPeak, Skill},
    {"upgrade", 0.6, false, kPeak, Upgrade},
    {"finish", 1.2, false, kPeak, Finish},
};

// Scans the table in order and returns a reference into it, which stays valid for the whole run.
const Recipe& Find(std::string_view name) {
    for (const Recipe& r : kRecipes) {
        if (name == r.name) return r;
    }
    throw std::invalid_argument("unknown synthesized clip \"" + std::string(name) + "\"");
}

}  // namespace

std::shared_ptr<engine::AudioClip> RenderSynthesizedClip(std::string_view name) {
    return RenderClip(Find(name));
}

std::shared_ptr<engine::AudioClip> SynthesizeClip(std::string_view name) {
    // Looked up before the lock is taken, so an unknown name throws without touching the cache.
    const Recipe& recipe = Find(name);
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<engine::AudioClip>, std::less<>> cache;
    // Held while rendering too, so two threads asking for the same clip cannot both build it. The
    // price is that a request for another clip waits as well.
    const std::lock_guard<std::mutex> lock(mutex);
    auto it = cache.find(name);
    if (it == cache.end()) {
        // The clip is rendered before the insertion, so a rendering that throws leaves no entry
        // behind and the next call tries again.
        it = cache.emplace(recipe.name, RenderClip(recipe)).first;
    }
    return it->second;
}

std::vector<std::string> SynthesizedClipNames() {
    std::vector<std::string> names;
    for (const Recipe& r : kRecipes) names.emplace_back(r.name);
    return names;
}

bool IsSynthesizedLoop(std::string_view name) {
    return Find(name).loop;
}

void UseSynthesizedClips(SoundManager& sm) {
    // assign also sets the vector's size, so there is one entry per body part, and those entries
    // point to the same clip.
    sm.CollectedsoundClips.assign(SoundManager::kBodyPartCount, SynthesizeClip("pop"));
    sm.LoosesoundClips.assign(SoundManager::kBodyPartCount, SynthesizeClip("thud"));
    sm.robotHitPlayer = {SynthesizeClip("hit"), SynthesizeClip("crash")};
    sm.buttonClick = SynthesizeClip("click");
    sm.goldenBoneCollection = SynthesizeClip("coin");
    sm.fightSound = SynthesizeClip("whoosh");
    sm.winningSound = SynthesizeClip("win");
    sm.moneySound = SynthesizeClip("money");
    sm.trampolineJump = SynthesizeClip("bounce");
    sm.wallCollision = SynthesizeClip("crash");
    sm.skillCollection = SynthesizeClip("skill");
    sm.upgradeSkillEarningOrgan = SynthesizeClip("upgrade");
    sm.ready = SynthesizeClip("countdown");
    sm.set = SynthesizeClip("countdown");
    sm.fight = SynthesizeClip("fight");
    sm.finishHim = SynthesizeClip("finish");

    auto loopIfEmpty = [](const engine::Ref<engine::AudioSource>& source, const char* clipName) {
        engine::AudioSource* s = source.get();
        // A source that already has a clip keeps it, together with its own loop setting. The clip
        // fields above, in contrast, are overwritten whatever they held.
        if (!s || s->clip) return;
        s->clip = SynthesizeClip(clipName);
        s->loop = true;
    };
    loopIfEmpty(sm.audioSource, "music");
    loopIfEmpty(sm.audioSource_Running, "step");
    loopIfEmpty(sm.audioSource_swipping, "whoosh");
}

}  // namespace content
