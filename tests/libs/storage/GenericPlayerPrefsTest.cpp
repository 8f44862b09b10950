/*
 * Checks how typed values are turned into the integer, float and string slots of a preference
 * store and back. Booleans are stored as integers, vectors as text with two decimals, and arrays
 * as a JSON record whose "values" list holds one text per element. A read gives the default when
 * the key is missing, holds another type or, for arrays, is empty text; text that is present but
 * malformed raises PreferenceFormatError. Failing reads must leave the stored text as it was.
 */
#include "libs/storage/GenericPlayerPrefs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "engine/services/MemoryPreferenceStore.h"
#include "libs/storage/StorageErrors.h"

namespace vimo {
namespace {

using G = GenericPlayerPrefs;

TEST(GenericPlayerPrefs, EachTypeUsesItsSlotAndForm) {
    MemoryPreferenceStore store;
    G::Set(store, "b", true);
    G::Set(store, "i", -12);
    G::Set(store, "f", 1.5f);
    G::Set(store, "s", "text");
    G::Set(store, "v", Vec3{1.234f, 5, -2.5f});
    // GetRaw returns the value with its slot type, so an integer stored as text would fail here
    // even if it read back correctly.
    EXPECT_EQ(store.GetRaw("b"), PreferenceStore::Value(int32_t{1}));
    EXPECT_EQ(store.GetRaw("i"), PreferenceStore::Value(int32_t{-12}));
    EXPECT_EQ(store.GetRaw("f"), PreferenceStore::Value(1.5f));
    EXPECT_EQ(store.GetRaw("s"), PreferenceStore::Value(std::string("text")));
    EXPECT_EQ(store.GetRaw("v"), PreferenceStore::Value(std::string("(1.23, 5.00, -2.50)")));

    EXPECT_TRUE(G::Get(store, "b", false));
    EXPECT_EQ(G::Get(store, "i", 0), -12);
    EXPECT_EQ(G::Get(store, "f", 0.f), 1.5f);
    EXPECT_EQ(G::Get(store, "s", ""), "text");
    EXPECT_EQ(G::Get(store, "v", Vec3{}), (Vec3{1.23f, 5, -2.5f}));  // rounded to two decimals
}

TEST(GenericPlayerPrefs, OnlyAStoredOneReadsAsTrue) {
    MemoryPreferenceStore store;
    // The default is true, so a false answer proves that the stored number decided. 2 and -1 are
    // not treated as true, unlike in a C++ condition.
    for (int32_t stored : {0, 2, -1}) {
        store.SetInt("flag", stored);
        EXPECT_FALSE(G::Get(store, "flag", true)) << stored;
    }
    store.SetString("flag", "1");  // another type: the default answers
    EXPECT_TRUE(G::Get(store, "flag", true));
    EXPECT_FALSE(G::Get(store, "missing", false));
    EXPECT_TRUE(G::Get(store, "missing", true));
}

TEST(GenericPlayerPrefs, AnAbsentTextIsNotASupportedValue) {
    MemoryPreferenceStore store;
    store.SetString("s", "kept");
    // A null text is refused for reading as well as writing, before the stored value is touched;
    // the check after the loop confirms that "kept" survived.
    const char* absent = nullptr;
    for (auto call : {std::function<void()>([&] { G::Get(store, "s", absent); }),
                      std::function<void()>([&] { G::Set(store, "s", absent); })}) {
        try {
            call();
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "Not supported type: std::string");
        }
    }
    EXPECT_EQ(store.GetString("s"), "kept");
}

TEST(GenericPlayerPrefs, VectorTextForm) {
    // 0.125 and -0.375 are exact in binary, so they are true halves and round to 0.13 and -0.38.
    // -0.001 rounds to zero and loses its minus sign.
    const std::pair<Vec3, const char*> cases[] = {
        {{1.234f, 5, -2.5f}, "(1.23, 5.00, -2.50)"},
        {{0.125f, -0.375f, 2.675f},
         "(0.13, -0.38, 2.67)"},  // halves away from zero; 2.675f is below the half
        {{-0.001f, 0, 1e6f}, "(0.00, 0.00, 1000000.00)"},
        {{std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(), NAN},
         "(Infinity, -Infinity, NaN)"},
    };
    for (auto [v, text] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(G::Vector3ToString(v), text);
    }
}

TEST(GenericPlayerPrefs, StringToVector3) {
    // Brackets are optional, blanks around a number and a leading plus are accepted, and a fourth
    // component is ignored.
    const std::pair<const char*, Vec3> cases[] = {
        {"(1.50, -2.00, 0.25)", {1.5f, -2, 0.25f}},
        {"1,2,3", {1, 2, 3}},
        {"( 1 ,\t2 , +3e1 , 4)", {1, 2, 30}},
    };
    for (auto [text, v] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(G::StringToVector3(text), v);
    }
    // An opening bracket needs its closing one, empty or missing components fail, and "(1,5; 2,
    // 3)" splits into 1, "5; 2" and 3, whose middle part is no number. The words the writer uses
    // for infinity have no counterpart here: "inf" is refused.
    for (const char* bad : {"", "()", "(1, 2)", "(1,,3)", "(a, b, c)", "(1,5; 2, 3)", "(inf, 0, 0)",
                            "(1.5, 2, 3", "(+-1, 2, 3)"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(G::StringToVector3(bad), PreferenceFormatError);
    }
}

TEST(GenericPlayerPrefs, MissingVectorAnswersTheDefaultInItsStoredForm) {
    MemoryPreferenceStore store;
    // The default takes the same way through text as a stored vector, so 1.234 comes back as 1.23.
    // Callers get the same precision whether or not the key exists.
    EXPECT_EQ(G::Get(store, "v", Vec3{1.234f, 0, 0}), (Vec3{1.23f, 0, 0}));
    EXPECT_FALSE(store.HasKey("v"));
}

TEST(GenericPlayerPrefs, ArraysStoreOneTextPerElement) {
    MemoryPreferenceStore store;
    G::Set(store, "ints", std::vector<int32_t>{3, 0, 12});
    G::Set(store, "none", std::vector<int32_t>{});
    G::Set(store, "bools", std::vector<bool>{true, false});
    // The values cover both notations: plain decimals, and exponents with a sign and at least two
    // digits, as in 1E+20 and 1E-07.
    G::Set(store, "floats", std::vector<float>{1.5f, 0.1f, -2, 1e20f, 1e-7f});
    G::Set(store, "texts", std::vector<std::string>{"a\"b", ""});
    G::Set(store, "vectors", std::vector<Vec3>{{1, 2, 3}});
    const std::pair<const char*, const char*> stored[] = {
        {"ints", R"({"values":["3","0","12"]})"},
        {"none", R"({"values":[]})"},
        {"bools", R"({"values":["True","False"]})"},
        {"floats", R"({"values":["1.5","0.1","-2","1E+20","1E-07"]})"},
        {"texts", R"({"values":["a\"b",""]})"},
        {"vectors", R"x({"values":["(1.00, 2.00, 3.00)"]})x"},
    };
    for (auto [key, text] : stored) EXPECT_EQ(store.GetString(key), text) << key;

    EXPECT_EQ(G::Get(store, "ints", std::vector<int32_t>{9}), (std::vector<int32_t>{3, 0, 12}));
    // The default {9} would show up here if an empty list were mistaken for a missing key.
    EXPECT_EQ(G::Get(store, "none", std::vector<int32_t>{9}), std::vector<int32_t>{});
    EXPECT_EQ(G::Get(store, "bools", std::vector<bool>{}), (std::vector<bool>{true, false}));
    EXPECT_EQ(G::Get(store, "floats", std::vector<float>{}),
              (std::vector<float>{1.5f, 0.1f, -2, 1e20f, 1e-7f}));
    EXPECT_EQ(G::Get(store, "texts", std::vector<std::string>{}), (std::vector<std::string>{"a\"b", ""}));
    EXPECT_EQ(G::Get(store, "vectors", std::vector<Vec3>{}), (std::vector<Vec3>{{1, 2, 3}}));
    EXPECT_EQ(G::ToJsonFromArray(std::vector<int32_t>{3, 0, 12}), R"({"values":["3","0","12"]})");
}

TEST(GenericPlayerPrefs, ArrayElementsReadLikeTheirTypesParser) {
    MemoryPreferenceStore store;
    // Case and surrounding blanks do not matter when reading, although the writer produces "True"
    // and "False".
    store.SetString("b", R"({"values":["true"," FALSE ","True"]})");
    EXPECT_EQ(G::Get(store, "b", std::vector<bool>{}), (std::vector<bool>{true, false, true}));
    store.SetString("i", R"({"values":[" +7","-2147483648"]})");
    // The smallest int32_t is written as a subtraction because 2147483648 does not fit an int
    // before the minus is applied.
    EXPECT_EQ(G::Get(store, "i", std::vector<int32_t>{}), (std::vector<int32_t>{7, -2147483647 - 1}));
    // A record without "values" reads as an empty array, while empty text below gives the default.
    store.SetString("missing values", "{}");
    EXPECT_EQ(G::Get(store, "missing values", std::vector<int32_t>{1}), std::vector<int32_t>{});
    store.SetString("empty", "");
    EXPECT_EQ(G::Get(store, "empty", std::vector<int32_t>{1}), std::vector<int32_t>{1});
}

TEST(GenericPlayerPrefs, ArrayTextThatDoesNotHoldTheTypeRaises) {
    // The cases go from the outer JSON form inward to single elements. 2147483648 is one above the
    // largest int32_t and must raise instead of wrapping round.
    const std::pair<const char*, const char*> cases[] = {
        {"not JSON", "values: 3"},
        {"not a record", R"(["3"])"},
        {"elements not texts", R"({"values":[3]})"},
        {"values not an array", R"({"values":"3"})"},
        {"element not an integer", R"({"values":["3","x"]})"},
        {"integer out of range", R"({"values":["2147483648"]})"},
        {"fraction for an integer", R"({"values":["1.5"]})"},
        {"two signs", R"({"values":["+-7"]})"},
    };
    for (auto [name, text] : cases) {
        SCOPED_TRACE(name);
        // A new store for each case, so the check that the text is unchanged cannot be met by an
        // earlier entry.
        MemoryPreferenceStore store;
        store.SetString("k", text);
        EXPECT_THROW(G::Get(store, "k", std::vector<int32_t>{}), PreferenceFormatError);
        EXPECT_EQ(store.GetString("k"), text);
    }
    MemoryPreferenceStore store;
    // The x delimiter is needed because the text contains )" itself, which would end a plain raw
    // string early.
    store.SetString("k", R"x({"values":["(1, 2)"]})x");
    EXPECT_THROW(G::Get(store, "k", std::vector<Vec3>{}), PreferenceFormatError);
    store.SetString("k", R"({"values":["yes"]})");
    EXPECT_THROW(G::Get(store, "k", std::vector<bool>{}), PreferenceFormatError);
    // A decimal comma is refused, not read as 1 or 15.
    store.SetString("k", R"({"values":["1,5"]})");
    EXPECT_THROW(G::Get(store, "k", std::vector<float>{}), PreferenceFormatError);
    store.SetString("k", R"({"values":["+-1.5"]})");
    EXPECT_THROW(G::Get(store, "k", std::vector<float>{}), PreferenceFormatError);
}

}  // namespace
}  // namespace vimo
