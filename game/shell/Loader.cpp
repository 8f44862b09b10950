/*
 * Opens the next scene through a one-shot check: asking FirstOpen also stores the key, so a second
 * call answers false.
 */
#include "game/shell/Loader.h"

#include "engine/core/Runtime.h"
#include "engine/services/PlayerPrefs.h"

namespace vimo {

void Loader::Start() { OpenScene(); }

void Loader::OpenScene() { runtime().LoadScene(FirstOpen() ? "Tutorial" : "Main"); }

bool Loader::FirstOpen() {
    if (PlayerPrefs::HasKey(kFirstOpenKey)) return false;
    PlayerPrefs::SetInt(kFirstOpenKey, 1);
    PlayerPrefs::Save();
    return true;
}

}  // namespace vimo
