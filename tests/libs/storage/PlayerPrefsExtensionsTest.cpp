/*
 * Checks the encoded preference entries from end to end: name and value both pass through JSON,
 * gzip, Base64 and encryption before they reach the store. The encoding of a name is the same each
 * time, so it can serve as the key, and an enumeration member stands for the entry of its name. A
 * missing or empty entry gives the default, but one that does not decode raises the error of the
 * failing layer and is left in place. Saving to disk is up to the caller.
 */
#include "libs/storage/PlayerPrefsExtensions.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "engine/core/Runtime.h"

#include "engine/services/MemoryPreferenceStore.h"
#include "engine/services/SqlitePreferenceStore.h"
#include "libs/storage/Encoding.h"

namespace vimo {

enum class StoredKeyName { CreditNew, ScoreNew5 };
// Lives in the enum's own namespace so that a template can find it through its argument. Any value
// other than CreditNew gives "ScoreNew5", so a new member needs its own branch.
std::string_view ToString(StoredKeyName k) {
    return k == StoredKeyName::CreditNew ? "CreditNew" : "ScoreNew5";
}

namespace {

using X = PlayerPrefsExtensions;

TEST(PlayerPrefsExtensions, WritingTwiceUnderOneNameReplacesTheOneEntry) {
    MemoryPreferenceStore store;
    X::SetToPlayerPrefs(store, 100, "CreditNew");
    X::SetToPlayerPrefs(store, 350, "CreditNew");
    ASSERT_EQ(store.Entries().size(), 1u);
    // Pins the exact key text: a change in any layer, or in the pass phrase, would make entries
    // already on players' devices unreachable.
    EXPECT_EQ(store.Entries()[0].key, "bQ4kWG3JW/dL7XZcYin2XP04OZsrWjcMOCTEdWQGQ02TdXkqn2oTUpuJ9esDfVab");
    EXPECT_EQ(X::GetFromPlayerPrefs(store, "CreditNew", 200), 350);
    EXPECT_TRUE(X::HasKey(store, "CreditNew"));
    // The key is the name serialized like any text value, so the plain name must not be found.
    EXPECT_TRUE(store.HasKey(SerializationExtensions::Serialize<std::string>("CreditNew")));
    EXPECT_FALSE(store.HasKey("CreditNew"));
    EXPECT_EQ(store.saveCount(), 0);  // the caller saves
}

TEST(PlayerPrefsExtensions, AnEnumerationMemberAddressesTheEntryOfItsName) {
    MemoryPreferenceStore store;
    // Written by member and read by name, then the other way round; the single entry shows that
    // both forms give the same key.
    X::SetToPlayerPrefs(store, 42, StoredKeyName::ScoreNew5);
    EXPECT_EQ(X::GetFromPlayerPrefs(store, "ScoreNew5", 0), 42);
    X::SetToPlayerPrefs(store, 43, "ScoreNew5");
    EXPECT_EQ(X::GetFromPlayerPrefs(store, StoredKeyName::ScoreNew5, 0), 43);
    EXPECT_EQ(store.Entries().size(), 1u);
}

TEST(PlayerPrefsExtensions, MissingOrEmptyEntriesAnswerTheDefaultButZeroIsAValue) {
    MemoryPreferenceStore store;
    EXPECT_EQ(X::GetFromPlayerPrefs(store, "CreditNew", 200), 200);
    // The empty text goes under the encoded key; stored under the plain name it would never be
    // looked at.
    store.SetString(X::StoredKey("CreditNew"), "");
    EXPECT_EQ(X::GetFromPlayerPrefs(store, "CreditNew", 200), 200);
    X::SetToPlayerPrefs(store, 0, "CreditNew");
    EXPECT_EQ(X::GetFromPlayerPrefs(store, "CreditNew", 200), 0);
    X::SetToPlayerPrefs(store, -1250, "ScoreNew4");
    EXPECT_EQ(X::GetFromPlayerPrefs(store, "ScoreNew4", 0), -1250);
    // The name literal is split after \x9C because a hex escape takes in as many hex digits as
    // follow, and the b and e of "ber" are hex digits.
    X::SetToPlayerPrefs(store, std::string("\xE2\x82\xAC"),
                        "\xC3\x9C"
                        "ber\xE2\x82\xAC");
    // The type is spelled out because the default "" alone would be deduced as a character
    // pointer.
    EXPECT_EQ(X::GetFromPlayerPrefs<std::string>(store,
                                                 "\xC3\x9C"
                                                 "ber\xE2\x82\xAC",
                                                 ""),
              "\xE2\x82\xAC");
}

TEST(PlayerPrefsExtensions, TheSameEntryIsFoundAfterTheStoreIsReopened) {
    // The process id keeps parallel runs out of each other's directory.
    const auto dir =
        std::filesystem::temp_directory_path() / ("vimo-storage-reopen-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    {
        // The block ends this store before the next one opens the same file, so the value must
        // come from disk and not from memory.
        SqlitePreferenceStore store(dir / "prefs.db");
        X::SetToPlayerPrefs(store, 1234, "HighScoreNew5");
        store.Save();
    }
    {
        SqlitePreferenceStore store(dir / "prefs.db");
        EXPECT_EQ(X::GetFromPlayerPrefs(store, "HighScoreNew5", 0), 1234);
    }
    std::filesystem::remove_all(dir);
}

// Builds a stored string layer by layer with one layer damaged.
std::string Encrypt(std::string_view text) { return Crypto::Encrypt(text); }
// Adds the two outer layers, Base64 and encryption, to a member that may already be damaged.
std::string Pack(std::vector<uint8_t> member) { return Encrypt(encoding::Base64Encode(member)); }
// Stops after gzip so that a test can alter the bytes before Pack wraps them.
std::vector<uint8_t> Member(std::string_view json) {
    return GZip::CompressBytes(std::span(reinterpret_cast<const uint8_t*>(json.data()), json.size()));
}

TEST(PlayerPrefsExtensions, AnEntryThatDoesNotDecodeRaisesItsLayersErrorAndStaysAsItWas) {
    const auto key = Crypto::MD5(Crypto::KEY());
    TripleDesCipher cipher(key);
    const uint8_t text[] = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'};
    const auto blocks = cipher.Encrypt(text);
    auto badCrc = Member("250");
    // The CRC-32 starts 8 bytes before the end.
    badCrc[badCrc.size() - 8] ^= 0x40;
    auto badLength = Member("250");
    // The length is little-endian, so the last byte is its highest: 3 becomes 16777219.
    badLength[badLength.size() - 1] ^= 0x01;
    auto truncated = Member("250");
    // Removes the 8-byte trailer and one byte of deflate data.
    truncated.resize(truncated.size() - 9);

    struct Case {
        const char* name;
        std::string stored;
        StoredValueLayer layer;
    };
    // Ordered from the outermost layer inward. Twelve 'A's are valid Base64 for 9 bytes, which is
    // no multiple of 8. "25 0" starts as a number but has text left over, and the last two are
    // valid JSON of the wrong type.
    const Case cases[] = {
        {"not Base64", "abc", StoredValueLayer::Base64},
        {"bad padding", encoding::Base64Encode(std::span(blocks).first(8)), StoredValueLayer::Padding},
        {"length not a multiple of 8", "AAAAAAAAAAAA", StoredValueLayer::Padding},
        {"inner text not Base64", Encrypt("not base64"), StoredValueLayer::Base64},
        {"inner text not gzip", Encrypt(encoding::Base64Encode(std::string_view("plain words"))),
         StoredValueLayer::GZip},
        {"truncated gzip", Pack(truncated), StoredValueLayer::GZip},
        {"CRC-32", Pack(badCrc), StoredValueLayer::Checksum},
        {"length", Pack(badLength), StoredValueLayer::Checksum},
        {"not JSON", Pack(Member("25 0")), StoredValueLayer::Json},
        {"a text where an integer belongs", SerializationExtensions::Serialize<std::string>("250"),
         StoredValueLayer::Json},
        {"a float", Pack(Member("250.5")), StoredValueLayer::Json},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryPreferenceStore store;
        store.SetString(X::StoredKey("CreditNew"), c.stored);
        // An unrelated entry, so the comparison below would also notice damage outside the entry
        // being read.
        store.SetInt("Other", 1);
        const auto before = store.Entries();
        try {
            // The default 200 must not be returned here: that would hide a damaged entry as if it
            // were missing.
            X::GetFromPlayerPrefs(store, "CreditNew", 200);
            ADD_FAILURE() << "accepted";
        } catch (const StoredValueError& e) {
            EXPECT_EQ(e.layer(), c.layer) << e.what();
        }
        const auto after = store.Entries();
        // Stops the test on a size mismatch, since the loop indexes both lists.
        ASSERT_EQ(after.size(), before.size());
        for (size_t i = 0; i < after.size(); ++i) {
            EXPECT_EQ(after[i].key, before[i].key);
            EXPECT_EQ(after[i].value, before[i].value);
        }
    }
}

TEST(PlayerPrefsExtensions, ThePlainOverloadsUseTheCurrentStore) {
    Runtime runtime;
    MemoryPreferenceStore store;
    runtime.SetService<PreferenceStore>(&store);
    X::SetToPlayerPrefs(7, "CreditNew");
    EXPECT_TRUE(X::HasKey("CreditNew"));
    // Reading through the explicit store shows where the plain write went; two plain calls alone
    // could agree on some other store.
    EXPECT_EQ(X::GetFromPlayerPrefs(store, "CreditNew", 0), 7);
    EXPECT_EQ(X::GetFromPlayerPrefs("CreditNew", 0), 7);
}

}  // namespace
}  // namespace vimo
