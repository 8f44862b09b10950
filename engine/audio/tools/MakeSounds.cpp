// Writes the game's sound effects as WAV files: vimo_make_sounds [folder] (default: the source
// tree's assets/Sounds). The recipes are deterministic, so running it again writes the same bytes;
// the clips are checked in and this tool only needs to run when a recipe changes.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/SoundSynth.h"

using namespace vimo;

namespace {

constexpr int kRate = 22050;

// Equal-tempered pitch of a MIDI note number (69 = A4 = 440 Hz).
float Note(int midi) { return 440.f * std::pow(2.f, (midi - 69) / 12.f); }

void Ping(SoundBuffer& s, float at, float hz, float length, float gain, Wave wave = Wave::Sine,
          float decay = 10) {
    s.Tone({.from = hz, .to = hz, .start = at, .length = length, .gain = gain, .decay = decay, .wave = wave});
}

struct Recipe {
    const char* name;
    float seconds;
    std::function<void(SoundBuffer&)> build;
    int rate = kRate;
    // Loudest sample. The frequent ticks and clicks sit well below the occasional rewards, and
    // nothing reaches full scale: the effects play over the music at the same volume setting.
    float peak = 0.55f;
};

std::vector<Recipe> Recipes() {
    return {
        {"buttonClick", 0.05f,
         [](SoundBuffer& s) {
             s.Noise({.length = 0.008f, .gain = 0.2f, .decay = 400, .lowpass = 0.35f, .seed = 7});
             s.Tone({.from = 1250, .to = 820, .length = 0.04f, .gain = 0.5f, .attack = 0.002f, .decay = 80});
         },
         kRate, 0.4f},
        {"collectNumber", 0.06f,
         [](SoundBuffer& s) {
             s.Tone({.from = 1400,
                     .to = 1550,
                     .length = 0.06f,
                     .gain = 0.6f,
                     .attack = 0.002f,
                     .decay = 55,
                     .wave = Wave::Sine});
         },
         kRate, 0.35f},
        {"releaseNumber", 0.08f,
         [](SoundBuffer& s) {
             s.Tone({.from = 900,
                     .to = 560,
                     .length = 0.08f,
                     .gain = 0.6f,
                     .attack = 0.002f,
                     .decay = 35,
                     .wave = Wave::Sine});
         },
         kRate, 0.35f},
        {"swipeMenu", 0.22f,
         [](SoundBuffer& s) {
             s.Noise({.length = 0.22f, .gain = 0.6f, .decay = 14, .lowpass = 0.12f, .seed = 3});
             s.Tone({.from = 260, .to = 820, .length = 0.2f, .gain = 0.12f, .attack = 0.05f, .decay = 12});
         },
         kRate, 0.4f},
        {"start", 0.32f,
         [](SoundBuffer& s) {
             int notes[] = {72, 76, 79};
             for (int i = 0; i < 3; ++i)
                 Ping(s, 0.07f * i, Note(notes[i]), i == 2 ? 0.18f : 0.1f, 0.45f, Wave::Triangle, 14);
         }},
        {"success", 0.3f,
         [](SoundBuffer& s) {
             Ping(s, 0, Note(79), 0.12f, 0.4f, Wave::Triangle, 16);
             Ping(s, 0.08f, Note(84), 0.22f, 0.45f, Wave::Triangle, 11);
             Ping(s, 0.08f, Note(91), 0.22f, 0.1f, Wave::Sine, 14);
         }},
        {"pop", 0.08f,
         [](SoundBuffer& s) {
             s.Tone({.from = 520, .to = 1500, .length = 0.07f, .gain = 0.6f, .attack = 0.002f, .decay = 40});
             s.Noise({.length = 0.01f, .gain = 0.25f, .decay = 400, .lowpass = 0.5f, .seed = 11});
         }},
        {"moveword", 0.1f,
         [](SoundBuffer& s) {
             s.Tone({.from = 480,
                     .to = 920,
                     .length = 0.1f,
                     .gain = 0.5f,
                     .attack = 0.004f,
                     .decay = 22,
                     .wave = Wave::Triangle});
         }},
        {"swap", 0.2f,
         [](SoundBuffer& s) {
             s.Tone({.from = 760, .to = 420, .length = 0.18f, .gain = 0.35f, .attack = 0.004f, .decay = 12});
             s.Tone({.from = 420,
                     .to = 760,
                     .start = 0.02f,
                     .length = 0.18f,
                     .gain = 0.35f,
                     .attack = 0.004f,
                     .decay = 12});
         }},
        {"getcoin", 0.28f,
         [](SoundBuffer& s) {
             // Two bell strikes, B5 then E6, each with a quiet octave above for the shine.
             Ping(s, 0, Note(83), 0.07f, 0.4f, Wave::Sine, 10);
             Ping(s, 0, Note(95), 0.07f, 0.08f, Wave::Sine, 20);
             Ping(s, 0.06f, Note(88), 0.22f, 0.45f, Wave::Sine, 12);
             Ping(s, 0.06f, Note(100), 0.2f, 0.08f, Wave::Sine, 18);
         }},
        {"correctWord", 0.42f,
         [](SoundBuffer& s) {
             Ping(s, 0, Note(84), 0.42f, 0.4f, Wave::Sine, 8);
             Ping(s, 0, Note(91), 0.42f, 0.25f, Wave::Sine, 10);
             Ping(s, 0.04f, Note(88), 0.38f, 0.18f, Wave::Sine, 12);
         }},
        {"levelup", 0.6f,
         [](SoundBuffer& s) {
             int notes[] = {72, 76, 79, 84};
             for (int i = 0; i < 4; ++i)
                 Ping(s, 0.08f * i, Note(notes[i]), i == 3 ? 0.36f : 0.12f, 0.4f, Wave::Triangle,
                      i == 3 ? 6 : 14);
             Ping(s, 0.24f, Note(91), 0.36f, 0.12f, Wave::Sine, 8);
         }},
        {"coinfirst", 0.16f,
         [](SoundBuffer& s) {
             s.Tone({.from = 880,
                     .to = 1760,
                     .length = 0.16f,
                     .gain = 0.35f,
                     .attack = 0.01f,
                     .decay = 14,
                     .wave = Wave::Sine,
                     .vibratoHz = 30,
                     .vibratoDepth = 0.02f});
         }},
        {"lock", 0.12f,
         [](SoundBuffer& s) {
             // Two soft knocks, a fifth apart: the lock turning, then opening.
             s.Noise({.length = 0.012f, .gain = 0.25f, .decay = 300, .lowpass = 0.2f, .seed = 5});
             Ping(s, 0, 440, 0.05f, 0.4f, Wave::Triangle, 60);
             s.Noise(
                 {.start = 0.05f, .length = 0.012f, .gain = 0.2f, .decay = 300, .lowpass = 0.2f, .seed = 9});
             Ping(s, 0.05f, 660, 0.07f, 0.4f, Wave::Triangle, 45);
         }},
        {"dailygiftcoinoutbox", 0.3f,
         [](SoundBuffer& s) {
             int notes[] = {79, 81, 84};
             for (int i = 0; i < 3; ++i) Ping(s, 0.05f * i, Note(notes[i]), 0.2f, 0.3f, Wave::Sine, 16);
         }},
        {"dailygiftboxbring", 0.3f,
         [](SoundBuffer& s) {
             s.Noise({.length = 0.3f, .gain = 0.35f, .decay = 9, .lowpass = 0.08f, .seed = 13});
             s.Tone({.from = 180, .to = 420, .length = 0.28f, .gain = 0.35f, .attack = 0.03f, .decay = 7});
         }},
        {"dailygiftboxopen", 0.45f,
         [](SoundBuffer& s) {
             s.Noise({.length = 0.03f, .gain = 0.5f, .decay = 120, .lowpass = 0.5f, .seed = 17});
             s.Tone({.from = 400, .to = 1600, .length = 0.15f, .gain = 0.35f, .attack = 0.003f, .decay = 14});
             Ping(s, 0.12f, Note(84), 0.33f, 0.25f, Wave::Sine, 9);
             Ping(s, 0.18f, Note(88), 0.27f, 0.18f, Wave::Sine, 10);
         }},
        // A calm loop of eight bars in three (C, Am, F, G, C, Am, Dm, G), each chord strummed softly
        // on every beat over a long bass note, with a slow line of single notes on top. It is long
        // next to the effects, so it is kept at a low rate.
        {"bgMusic", 12.f,
         [](SoundBuffer& s) {
             int chords[8][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62},
                                 {60, 64, 67}, {57, 60, 64}, {50, 53, 57}, {55, 59, 62}};
             int melody[8] = {76, 72, 69, 71, 79, 76, 74, 71};
             for (int c = 0; c < 8; ++c) {
                 float at = 1.5f * c;
                 Ping(s, at, Note(chords[c][0] - 24), 1.45f, 0.3f, Wave::Sine, 1.5f);
                 for (int k = 0; k < 3; ++k)
                     for (int beat = 0; beat < 3; ++beat)
                         Ping(s, at + 0.5f * beat + 0.05f * k, Note(chords[c][k] + 12), 0.38f,
                              beat == 0 ? 0.08f : 0.05f, Wave::Sine, 6);
                 Ping(s, at + 0.02f, Note(melody[c]), 1.3f, 0.1f, Wave::Sine, 2.2f);
             }
         },
         11025, 0.45f},
    };
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path dir = argc > 1 ? argv[1] : std::filesystem::path(VIMO_SOURCE_ASSETS_DIR) / "Sounds";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    int failures = 0;
    for (const auto& r : Recipes()) {
        SoundBuffer s(r.rate, r.seconds);
        r.build(s);
        s.Normalize(r.peak);
        auto file = dir / (std::string(r.name) + ".wav");
        if (!WriteWav(file, s)) {
            std::fprintf(stderr, "cannot write %s\n", file.string().c_str());
            ++failures;
            continue;
        }
        std::printf("%-22s %6.2f s %7zu bytes\n", r.name, double(s.seconds()), EncodeWav(s).size());
    }
    return failures ? 1 : 0;
}
