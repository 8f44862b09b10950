#pragma once
// The privacy consent flow. This first cut holds only the flag the game reads: whether consent
// handling has finished this run (ads may be asked for only after it).

namespace vimo {

class PeltaGdprManager {
  public:
    static inline bool _isInitialized = false;
};

}  // namespace vimo
