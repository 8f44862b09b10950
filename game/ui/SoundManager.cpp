#include "game/ui/SoundManager.h"

// The audio sources are wired in a later change; until then every call is silent.
namespace vimo {

void SoundManager::PlayButtonClick() {}
void SoundManager::PlaySwipemenu() {}
void SoundManager::PlayCollectNumber() {}
void SoundManager::ReleaseNumber() {}
void SoundManager::PlaySoundFx(const std::string&) {}
void SoundManager::PlaySoundFx(const std::string&, float) {}
void SoundManager::PlaySoundFx2(const std::string&) {}
void SoundManager::PlaySoundFx2(const std::string&, float) {}
void SoundManager::PlayIncreaseCoin(float) {}
void SoundManager::StopIncreaseCoin() {}
void SoundManager::PlayBgMusic() {}
void SoundManager::PauseBgMusic() {}
void SoundManager::setBgMusicVolume() {}
void SoundManager::setSoundEffectsVolume() {}

}  // namespace vimo
