#pragma once
// The former name of AspectRatioFitter.h, kept while the game's own files still include it.
#include "engine/ui/AspectRatioFitter.h"
