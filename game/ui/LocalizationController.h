#pragma once
// Every text of the game, looked up by key in the table of the current language, and the two
// sentences with a number in them that are built by code. Callers reach it through `instance`.
#include <string>

#include "libs/utilities/SingletonBehaviour.h"

namespace vimo {

class LocalizationController : public SingletonBehaviour<LocalizationController> {
  public:
    // The text for `key`, or "missingTextString".
    std::string GetLocalizedValue(const std::string& key) const;
    std::string getWatchVideoText(int coincount) const;
    std::string getReachXLevelText(int level, const std::string& boostername) const;
};

}  // namespace vimo
