/*
 * Checks that the shipped language tables agree with one another, and pins down how the parser
 * treats order, extra members and malformed items. Load finds a table through
 * LocalizationController::DataFilePath, parses it, and hands a result on even after a failure,
 * which it records itself. English is the reference: its keys must cover those from OperationKeys,
 * and each language's keys are then compared with it in both directions. The parser test needs no
 * files, since it feeds short JSON strings to LocalizationData::Parse.
 */
#include "game/common/LocalizationData.h"

#include <fstream>
#include <regex>
#include <set>

#include <gtest/gtest.h>

#include "game/common/LocalizationController.h"

namespace vimo {
namespace {

// A failed parse is recorded but yields empty data, so the calling test goes on; for a language
// table, the key comparison then also lists the English keys as missing.
LocalizationData Load(const std::string& id) {
    std::ifstream in(LocalizationController::DataFilePath(id));
    std::string body((std::istreambuf_iterator<char>(in)), {}), error;
    auto data = LocalizationData::Parse(body, error);
    EXPECT_TRUE(data) << "locdata_" << id << ": " << error;
    return data.value_or(LocalizationData{});
}

std::set<std::string> Keys(const LocalizationData& d) {
    std::set<std::string> keys;
    for (const auto& item : d.items) keys.insert(item.key);
    return keys;
}

// The keys the game's code asks for by name; every other key belongs to a label of a scene.
std::vector<std::string> OperationKeys() {
    std::vector<std::string> keys = {"game_over",      "no_more_moves",         "booster_swap",
                                     "booster_delete", "booster_merge",         "booster_shuffle",
                                     "booster_return", "booster_swap_warn_two", "booster_swap_warn_same",
                                     "levelup",        "settings_email_title",  "settings_email_text"};
    // Adds fourteen numbered keys, celeb_text_1 to celeb_text_7 and tut_text_1 to tut_text_7, to
    // the twelve above.
    for (int i = 1; i <= 7; ++i) {
        keys.push_back("celeb_text_" + std::to_string(i));
        keys.push_back("tut_text_" + std::to_string(i));
    }
    return keys;
}

// Every shipped language has exactly the English key set, no empty text, and the mail pattern's
// four placeholders; no other text holds braces (a label is shown as it is, never formatted).
TEST(LocalizationData, EveryLanguageShipsTheOneKeySet) {
    const std::set<std::string> english = Keys(Load("en"));
    for (const auto& key : OperationKeys()) EXPECT_TRUE(english.count(key)) << key;
    ASSERT_EQ(LocalizationController::Languages().size(), 18u);
    const std::regex placeholder(R"(\{(\d+)\})");
    for (const auto& lang : LocalizationController::Languages()) {
        SCOPED_TRACE(lang.id);
        LocalizationData data = Load(lang.id);
        std::set<std::string> keys = Keys(data);
        for (const auto& k : english)
            if (!keys.count(k)) ADD_FAILURE() << "missing " << k;
        for (const auto& k : keys)
            if (!english.count(k)) ADD_FAILURE() << "extra " << k;
        for (const auto& item : data.items) {
            EXPECT_FALSE(item.value.empty()) << item.key;
            if (item.key == "settings_email_text") {
                // A multiset ignores order, so a translation may move the placeholders about, but
                // it keeps repeats: "{0} {0} {1} {2} {3}" gives five entries and fails.
                std::multiset<std::string> found;
                for (std::sregex_iterator it(item.value.begin(), item.value.end(), placeholder), end;
                     it != end; ++it)
                    found.insert((*it)[1]);
                EXPECT_EQ(found, (std::multiset<std::string>{"0", "1", "2", "3"})) << item.value;
            } else {
                EXPECT_EQ(item.value.find_first_of("{}"), std::string::npos)
                    << item.key << ": " << item.value;
            }
        }
    }
}

TEST(LocalizationData, ParseKeepsFileOrder) {
    std::string error;
    auto data = LocalizationData::Parse(
        R"({"items": [{"key": "b", "value": "2"}, {"key": "a", "value": "1", "note": "extra members are fine"}]})",
        error);
    ASSERT_TRUE(data) << error;
    ASSERT_EQ(data->items.size(), 2u);
    EXPECT_EQ(data->items[0].key, "b");
    EXPECT_EQ(data->items[1].value, "1");
    // An item written as an array is refused with a message that counts items from 0.
    EXPECT_FALSE(LocalizationData::Parse(R"({"items": [["game_over", "x"]]})", error));
    EXPECT_EQ(error, "item 0 is not an object");
}

}  // namespace
}  // namespace vimo
