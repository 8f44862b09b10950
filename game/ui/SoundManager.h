#pragma once
// Plays everything audible: the music, the button click, the swipe of a sliding panel, the tick of
// a collected number and the named effects under "Sounds/". Two volumes, music and effects,
// survive restarts. Callers reach it through `instance` and tolerate its absence.
#include <string>

#include "libs/utilities/SingletonBehaviour.h"

namespace vimo {

class SoundManager : public SingletonBehaviour<SoundManager> {
  public:
    void PlayButtonClick();
    void PlaySwipemenu();
    void PlayCollectNumber();
    void ReleaseNumber();
    void PlaySoundFx(const std::string& fxname);
    void PlaySoundFx(const std::string& fxname, float delaytime);
    void PlaySoundFx2(const std::string& fxname);
    void PlaySoundFx2(const std::string& fxname, float delaytime);
    void PlayIncreaseCoin(float duration);
    void StopIncreaseCoin();
    void PlayBgMusic();
    void PauseBgMusic();
    void setBgMusicVolume();
    void setSoundEffectsVolume();

    float musicVolumeValue = 1.f;
    float soundEffectsVolumeValue = 1.f;
};

}  // namespace vimo
