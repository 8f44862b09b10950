#pragma once
// Small building blocks for the game's generated sound effects, and a WAV writer. A sound is a
// mono 16-bit buffer; voices are mixed into it with an envelope, so a recipe reads like
//
//     SoundBuffer s(22050, 0.25f);
//     s.Tone({.from = 880, .to = 1320, .start = 0, .length = 0.12f, .gain = 0.5f});
//     s.Noise({.start = 0, .length = 0.02f, .gain = 0.3f});
//     WriteWav("assets/Sounds/pop.wav", s);
//
// Everything is deterministic (the noise has a fixed seed), so regenerating writes the same bytes.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vimo {

enum class Wave { Sine, Triangle, Square, Saw };

struct ToneSpec {
    float from = 440;  // Hz at the start; the pitch glides exponentially to `to`
    float to = 440;
    float start = 0;      // seconds into the buffer
    float length = 0.1f;  // seconds
    float gain = 0.5f;    // peak, 0..1
    float attack = 0.005f;
    float decay = 8;  // exponential fall-off per second after the attack (0: hold, then release)
    Wave wave = Wave::Sine;
    float vibratoHz = 0, vibratoDepth = 0;  // depth as a fraction of the pitch
};

struct NoiseSpec {
    float start = 0;
    float length = 0.02f;
    float gain = 0.3f;
    float decay = 60;
    float lowpass = 0.3f;  // one-pole filter coefficient 0..1 (1 = unfiltered)
    uint32_t seed = 1;
};

class SoundBuffer {
  public:
    SoundBuffer(int sampleRate, float seconds);

    void Tone(const ToneSpec& tone);
    void Noise(const NoiseSpec& noise);
    // Scales so the loudest sample reaches `peak` (0..1) and fades the last few ms to silence.
    void Normalize(float peak = 0.8f);

    int sampleRate() const { return rate_; }
    float seconds() const { return float(mix_.size()) / float(rate_); }
    std::vector<int16_t> Samples() const;

  private:
    int rate_;
    std::vector<float> mix_;
};

// RIFF/WAVE, PCM 16-bit mono.
std::vector<uint8_t> EncodeWav(const SoundBuffer& sound);
bool WriteWav(const std::filesystem::path& file, const SoundBuffer& sound);

}  // namespace vimo
