#pragma once
// PCM sound data as the audio sources play it. Clips are shared between sources through
// std::shared_ptr<AudioClip>.
#include <cstddef>
#include <string>
#include <vector>

namespace engine {

struct AudioClip {
    std::string name;
    int sampleRate = 44100;
    int channels = 1;
    std::vector<float> samples;  // interleaved frames, each value in -1..1

    // Frames (one sample per channel each); 0 for a clip with no valid channel count.
    std::size_t frames() const;
    // Seconds.
    float length() const;
};

// Writes the clip as a 16-bit PCM WAV file (values outside -1..1 are clipped). The file is
// written beside the target and renamed into place, so a failed write leaves no partial file.
// Throws std::invalid_argument for a malformed clip and std::runtime_error, naming the path,
// when the file cannot be written.
void WriteWav(const std::string& path, const AudioClip& clip);

}  // namespace engine
