/*
 * Builds short mono sounds in memory and turns them into WAV bytes. SoundBuffer holds a float mix
 * of fixed length; Tone and Noise add voices to what is already there and drop whatever runs past
 * its end. Normalize belongs after the last voice, because it scales the whole mix and fades its
 * tail. EncodeWav takes the clamped 16-bit samples and puts a header in front of them, and
 * WriteWav stores the result.
 */
#include "engine/audio/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace vimo {

namespace {
constexpr double kTwoPi = 6.283185307179586;

// The floor wraps a growing phase into one cycle, so callers need not reset it. Triangle and saw
// begin a cycle at -1 (f = 0.25 gives 0 and -0.5), sine at 0.
double Shape(Wave w, double phase) {  // phase in cycles
    double f = phase - std::floor(phase);
    switch (w) {
        case Wave::Sine:
            return std::sin(kTwoPi * f);
        case Wave::Triangle:
            return f < 0.5 ? 4 * f - 1 : 3 - 4 * f;
        case Wave::Square:
            return f < 0.5 ? 0.8 : -0.8;
        case Wave::Saw:
            return 2 * f - 1;
    }
    return 0;
}

void Put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, static_cast<uint16_t>(v & 0xFFFF));
    Put16(out, static_cast<uint16_t>(v >> 16));
}
}  // namespace

// rate_ is declared before mix_, so it is set by the time the length is computed: 0.25 s at 22050
// Hz is 5512.5, rounded to 5513 samples.
SoundBuffer::SoundBuffer(int sampleRate, float seconds)
    : rate_(std::max(1000, sampleRate)),
      mix_(static_cast<size_t>(std::max(0.f, seconds) * rate_ + 0.5f), 0.f) {}

void SoundBuffer::Tone(const ToneSpec& s) {
    size_t begin = static_cast<size_t>(std::max(0.f, s.start) * rate_);
    size_t count = static_cast<size_t>(std::max(0.f, s.length) * rate_);
    double phase = 0;
    const double release = 0.004;  // seconds of fade at the end, so no voice ends in a click
    for (size_t i = 0; i < count && begin + i < mix_.size(); ++i) {
        double t = double(i) / rate_;
        double k = s.length > 0 ? t / s.length : 0;
        // Equal times give equal pitch ratios: 880 to 1320 Hz passes about 1078 Hz halfway. The
        // ratio needs both pitches above zero.
        double freq = s.from * std::pow(double(s.to) / double(s.from), k);
        if (s.vibratoHz > 0) freq *= 1 + s.vibratoDepth * std::sin(kTwoPi * s.vibratoHz * t);
        // Summing the phase, instead of computing it from t, keeps the wave unbroken while the
        // pitch moves.
        phase += freq / rate_;
        double env =
            t < s.attack ? t / std::max(1e-6, double(s.attack)) : std::exp(-double(s.decay) * (t - s.attack));
        double left = s.length - t;
        if (left < release) env *= std::max(0.0, left / release);
        mix_[begin + i] += static_cast<float>(s.gain * env * Shape(s.wave, phase));
    }
}

void SoundBuffer::Noise(const NoiseSpec& s) {
    size_t begin = static_cast<size_t>(std::max(0.f, s.start) * rate_);
    size_t count = static_cast<size_t>(std::max(0.f, s.length) * rate_);
    // Xorshift never leaves zero, so a zero seed is replaced by 1.
    uint32_t state = s.seed ? s.seed : 1;
    float lp = 0;
    for (size_t i = 0; i < count && begin + i < mix_.size(); ++i) {
        state ^= state << 13, state ^= state >> 17, state ^= state << 5;  // xorshift32
        float white = static_cast<float>(state) / 2147483648.f - 1.f;
        lp += std::clamp(s.lowpass, 0.f, 1.f) * (white - lp);
        double t = double(i) / rate_;
        mix_[begin + i] += static_cast<float>(s.gain * std::exp(-double(s.decay) * t) * lp);
    }
}

void SoundBuffer::Normalize(float peak) {
    float loudest = 0;
    for (float v : mix_) loudest = std::max(loudest, std::fabs(v));
    if (loudest > 0) {
        float k = peak / loudest;
        for (float& v : mix_) v *= k;
    }
    // Runs after the scaling, so a peak within the last 5 ms ends up lower. The final sample is
    // multiplied by 0.
    size_t fade = std::min(mix_.size(), static_cast<size_t>(rate_ * 0.005));
    for (size_t i = 0; i < fade; ++i) mix_[mix_.size() - 1 - i] *= float(i) / float(fade);
}

std::vector<int16_t> SoundBuffer::Samples() const {
    std::vector<int16_t> out(mix_.size());
    for (size_t i = 0; i < mix_.size(); ++i)
        out[i] = static_cast<int16_t>(std::lround(std::clamp(mix_[i], -1.f, 1.f) * 32767.f));
    return out;
}

std::vector<uint8_t> EncodeWav(const SoundBuffer& sound) {
    auto samples = sound.Samples();
    uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    for (char c : std::string("RIFF")) out.push_back(static_cast<uint8_t>(c));
    // The RIFF size does not count its own first 8 bytes: 44 - 8 = 36, plus the data.
    Put32(out, 36 + dataBytes);
    for (char c : std::string("WAVEfmt ")) out.push_back(static_cast<uint8_t>(c));
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, 1);  // mono
    Put32(out, static_cast<uint32_t>(sound.sampleRate()));
    Put32(out, static_cast<uint32_t>(sound.sampleRate() * 2));
    Put16(out, 2);
    Put16(out, 16);
    for (char c : std::string("data")) out.push_back(static_cast<uint8_t>(c));
    Put32(out, dataBytes);
    for (int16_t s : samples) Put16(out, static_cast<uint16_t>(s));
    return out;
}

// The folder must already exist. If the file cannot be opened, the stream is in a failed state,
// the write does nothing and the result is false.
bool WriteWav(const std::filesystem::path& file, const SoundBuffer& sound) {
    auto bytes = EncodeWav(sound);
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(f);
}

}  // namespace vimo
