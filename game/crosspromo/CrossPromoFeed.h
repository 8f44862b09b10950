#pragma once
// The rules of the promotional feed, free of the engine: reading the downloaded text file, the
// addresses it is looked for at, the language codes and play labels, and the rotation.
//
// The feed is plain text, split at every CR and LF with empty lines dropped: a first line with the
// number n of games, then n groups of three lines (display name, Android application id, the file
// name of the video); lines after the last group are ignored. A group whose video name is not a
// plain file name is skipped. The text comes from the network: nothing here trusts it.
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vimo::crosspromo {

struct FeedGame {
    std::string name;
    std::string androidAppBundleID;
    std::string videoClipRemoteURL;  // the video base address followed by the file name
    std::string videoFileName;       // the local file inside the data folder
};

struct FeedParse {
    // False when the first line is not an integer (or there is no line): no game is known.
    bool read = false;
    // The feed announced more games than it holds: reading stopped at the first missing line.
    bool truncated = false;
    int announced = 0;
    std::vector<FeedGame> games;
    std::string reason;  // why nothing was read, or what was skipped, for the log
};

// The non-empty lines of the text.
std::vector<std::string_view> FeedLines(std::string_view text);
FeedParse ParseFeed(std::string_view text, std::string_view videoBaseUrl);

// A name that stays inside the folder it is joined to: not empty, no '/' or '\\', not "." or "..",
// no control characters.
bool IsPlainFileName(std::string_view name);

// System language name -> the two-letter code of its feed file ("Turkish" -> "TR"); a language not
// in it has no file of its own.
std::map<std::string, std::string> DefaultLanguageIDs();
// The label of the play button in that system language ("PLAY" for any other).
const char* PlayLabel(std::string_view systemLanguage);

// The feed addresses in the order they are tried: the language's file at the primary and the
// fallback base, then the plain file at each (without a language code the first two are the plain
// file too).
std::vector<std::string> FeedAddresses(std::string_view primaryBase, std::string_view fallbackBase,
                                       std::string_view remoteGameFilename,
                                       const std::optional<std::string>& languageID);

// The next rotation position after `showIndex` among `count` games (0 when there are none).
int NextShowIndex(int showIndex, size_t count);

}  // namespace vimo::crosspromo
