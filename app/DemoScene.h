#pragma once
// The scene the executable shows until the game's own scenes take over: pulsing discs with
// labels, a line that trails the pointer, a button that counts taps (kept in the preferences), a
// slider, a radial timer, and a line each in English, Arabic, Thai and Japanese.
namespace vimo {

class Runtime;

void BuildDemoScene(Runtime& runtime);

}  // namespace vimo
