#pragma once
// The former name of LayoutController.h, kept while the game's own files still include it.
#include "engine/ui/LayoutController.h"
