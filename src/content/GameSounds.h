#pragma once
// The game's named sound effects and music, synthesised at first use from the engine's
// synthesis primitives instead of loaded from files. Every clip is mono, 44100 Hz, peak at
// most 0.9, and the same on every run.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"

class SoundManager;

namespace content {

// The clip with this name, built once and then shared: repeated calls return the same
// pointer. Throws std::invalid_argument naming an unknown clip.
// "music" and "step" are loops: their last sample runs straight on into the first.
std::shared_ptr<engine::AudioClip> SynthesizeClip(std::string_view name);

// A fresh rendering of the clip, bypassing the shared copy (tests and tools).
std::shared_ptr<engine::AudioClip> RenderSynthesizedClip(std::string_view name);

// Every name SynthesizeClip knows, in a fixed order.
std::vector<std::string> SynthesizedClipNames();

// Whether the named clip is meant to be played looping; throws like SynthesizeClip.
bool IsSynthesizedLoop(std::string_view name);

// Fills every clip field of the sound manager (and the music, running and swipe sources that
// have no clip yet) with these sounds; the scene builder calls it before the object wakes.
void UseSynthesizedClips(SoundManager& sm);

}  // namespace content
