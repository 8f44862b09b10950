/*
 * Checks how values become stored strings and come back, on two levels: plain JSON text, chosen by
 * passing false as the last argument, and the full chain of JSON, gzip, encryption and base64.
 * Fixed strings pin the stored form, and round trips check that both directions agree. Bad JSON
 * has to raise JsonError for the Json layer, while empty input and null pointers have outcomes of
 * their own. Inner and Record carry the same strict rules into nested members and lists.
 */
#include <gtest/gtest.h>

#include <limits>

#include "libs/storage/SerializationExtensions.h"
#include "libs/storage/SerializationHelper.h"

namespace vimo {
namespace {

// Stored strings computed outside the game (Python's zlib and the openssl command line) from the
// shipped pass phrase. A change here means every player's stored credit and scores become unreachable.
const std::pair<const char*, const char*> kStoredKeys[] = {
    {"CreditNew", "bQ4kWG3JW/dL7XZcYin2XP04OZsrWjcMOCTEdWQGQ02TdXkqn2oTUpuJ9esDfVab"},
    {"ScoreNew5", "bQ4kWG3JW/eLrwUkhBRF4EMiJKMeaqC+mCzY7lGg1fbdwHYAqWr30puJ9esDfVab"},
    {"HighScoreNew4", "bQ4kWG3JW/dcqeZc7GqR1graw/tv5l3oZqGe/lF3RJFHjnYUm4ApwW7GfjW/6z6tMIVMbj9ttdA="},
    {"PeltaTimer.SecondsPast",
     "bQ4kWG3JW/eLrwUkhBRF4G1dX1yJ/Iq1QropUB4/wtE73jPFFY0Yan8dRwezYTbPw5tsZxPhTryP4eDvpb1ruQ=="},
    {"\xC3\x9Cn\xC3\xAF"
     "c\xC3\xB6"
     "d\xC3\xA9",
     "bQ4kWG3JW/eGax52j0fIFAgT535XnzTYGphxv0KpJg6OKLb1OKa+cmFKOjKC/cC7MIVMbj9ttdA="},
};

// Reading back alone would still pass if writing and reading changed together, so each direction
// is held against a fixed string. The shared start is ten characters because base64 packs 6 bits
// into each: 60 bits stay within the first 8 bytes, while the eleventh character already takes
// bits from the ninth.
TEST(StoredForm, KeyNamesEncodeToTheSameStringsOnEveryRun) {
    for (auto [name, stored] : kStoredKeys) {
        SCOPED_TRACE(name);
        EXPECT_EQ(SerializationExtensions::Serialize<std::string>(name), stored);
        EXPECT_EQ(SerializationExtensions::Deserialize<std::string>(stored), name);
        // ECB encrypts the fixed first bytes of the gzip header alike each time.
        EXPECT_EQ(std::string_view(stored).substr(0, 10), "bQ4kWG3JW/");
    }
}

TEST(StoredForm, IntegersEncodeToTheKnownStrings) {
    EXPECT_EQ(SerializationExtensions::Serialize<int32_t>(0), "bQ4kWG3JW/d+eczk1AUSyhyoFTJWDJobqKqinlHCDaM=");
    EXPECT_EQ(SerializationExtensions::Serialize<int32_t>(250),
              "bQ4kWG3JW/emoNKiurEOc6mtBMI4ZWEYlAwFXQwlq/swhUxuP2210A==");
    EXPECT_EQ(SerializationExtensions::Serialize<int32_t>(-7),
              "bQ4kWG3JW/e1t8oe5BY9vNTXhhQUpCgJiFXZx4L7X0QwhUxuP2210A==");
}

TEST(JsonForm, EachValueTypeHasItsTextForm) {
    using S = SerializationHelper<std::string>;
    EXPECT_EQ(S::Serialize(std::string("CreditNew"), false), "\"CreditNew\"");
    // The quote, the backslash and the control characters are escaped, the newline in its short
    // form and 0x01 as a four-digit code. The slash and the two UTF-8 bytes at the end pass
    // through unchanged.
    EXPECT_EQ(S::Serialize(std::string("a\"b\\c/d\n\x01\xC3\xBC"), false),
              "\"a\\\"b\\\\c/d\\n\\u0001\xC3\xBC\"");
    EXPECT_EQ(S::Serialize(std::string(""), false), "\"\"");
    EXPECT_EQ(SerializationHelper<int32_t>::Serialize(250, false), "250");
    // 2147483648 does not fit in an int, so the smallest value is written as a subtraction that
    // stays in int.
    EXPECT_EQ(SerializationHelper<int32_t>::Serialize(-2147483647 - 1, false), "-2147483648");
    // A way through double would round this to 9223372036854775808, so the exact digits show that
    // no such detour is taken.
    EXPECT_EQ(SerializationHelper<int64_t>::Serialize(std::numeric_limits<int64_t>::max(), false),
              "9223372036854775807");
    EXPECT_EQ(SerializationHelper<bool>::Serialize(true, false), "true");
    EXPECT_EQ(SerializationHelper<bool>::Serialize(false, false), "false");
}

TEST(JsonForm, ValuesRoundTripThroughEveryLayer) {
    for (int32_t v :
         {0, 1, -1, -7, 250, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()}) {
        SCOPED_TRACE(v);
        EXPECT_EQ(SerializationExtensions::Deserialize<int32_t>(SerializationExtensions::Serialize(v)), v);
    }
    for (int64_t v : {int64_t{0}, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()})
        EXPECT_EQ(SerializationExtensions::Deserialize<int64_t>(SerializationExtensions::Serialize(v)), v);
    for (bool v : {true, false})
        EXPECT_EQ(SerializationExtensions::Deserialize<bool>(SerializationExtensions::Serialize(v)), v);
    // The last string is given its length, 3 + 1 + 6 = 10, because the constructor from a bare
    // literal would stop at the NUL.
    for (const std::string& v : std::vector<std::string>{"", " ", "tab\there", "\xE6\x97\xA5\xE6\x9C\xAC",
                                                         std::string("nul\0inside", 10)}) {
        SCOPED_TRACE(v);
        EXPECT_EQ(SerializationExtensions::Deserialize<std::string>(SerializationExtensions::Serialize(v)),
                  v);
    }
}

// Passes only when reading throws a JsonError that names the Json layer. A value that is read adds
// a failure, and an exception that is no JsonError leaves the helper and fails the calling test.
template <class T>
void ExpectJsonRejected(std::string_view json) {
    SCOPED_TRACE(json);
    try {
        SerializationHelper<T>::Deserialize(json, false);
        ADD_FAILURE() << "accepted";
    } catch (const JsonError& e) {
        EXPECT_EQ(e.layer(), StoredValueLayer::Json);
    }
}

TEST(JsonForm, ReadingAcceptsOnlyTheFormOfTheRequestedType) {
    // The form counts, not the value: 250.0 and 2.5e2 both equal 250 and are still refused.
    // 2147483648 and -2147483649 lie one outside the int32_t range, and 1e999 is beyond even a
    // double.
    for (auto json : {"\"250\"", "250.0", "2.5e2", "2147483648", "-2147483649", "null", "true", "[1]",
                      "250 x", "{", "1e999", "-2066931836e836"})
        ExpectJsonRejected<int32_t>(json);
    for (auto json : {"9223372036854775808", "1e3"}) ExpectJsonRejected<int64_t>(json);
    for (auto json : {"250", "null", "'abc'", "[\"a\"]"}) ExpectJsonRejected<std::string>(json);
    for (auto json : {"1", "\"true\"", "True"}) ExpectJsonRejected<bool>(json);
    EXPECT_EQ(SerializationHelper<int32_t>::Deserialize(" -0 ", false), 0);
}

// Reading empty input throws whether or not decryption is asked for, whereas writing from nothing,
// be it empty text to compress or a null pointer, gives a result that tests false and does not
// throw.
TEST(Pipeline, EmptyAndAbsentInputs) {
    for (bool decrypt : {false, true}) {
        try {
            SerializationHelper<int32_t>::Deserialize("", decrypt);
            ADD_FAILURE() << "accepted";
        } catch (const EmptyInputError& e) {
            EXPECT_STREQ(e.what(), "dataToDeserialize cannot be null or empty!");
        }
    }
    EXPECT_FALSE(SerializationHelper<int32_t>::CompressAndEncryptData(""));
    EXPECT_FALSE(SerializationHelper<std::string>::Serialize(nullptr, true));
    EXPECT_FALSE(SerializationExtensions::Serialize<std::string>(static_cast<const std::string*>(nullptr)));
}

struct Inner {
    int32_t a = 0;
    std::string b;
    // Each entry ties a JSON name to a member pointer, and the order of the tuple is the order in
    // which members are written.
    static constexpr auto SerializableMembers() {
        return std::make_tuple(JsonMember("a", &Inner::a), JsonMember("b", &Inner::b));
    }
};

// Holds plain values, a nested record and lists of both kinds. The tests fill it by position, so
// moving a field changes what their braces set.
struct Record {
    int32_t level = 0;
    bool on = false;
    std::string name;
    Inner inner;
    std::vector<int32_t> list;
    std::vector<Inner> items;
    static constexpr auto SerializableMembers() {
        return std::make_tuple(JsonMember("level", &Record::level), JsonMember("on", &Record::on),
                               JsonMember("name", &Record::name), JsonMember("inner", &Record::inner),
                               JsonMember("list", &Record::list), JsonMember("items", &Record::items));
    }
};

using RecordHelper = SerializationHelper<Record>;

TEST(Records, WriteTheirMembersByDeclaredNameInOrder) {
    Record r{3, true, "x", {7, "y"}, {1, 2}, {{1, "p"}}};
    EXPECT_EQ(
        RecordHelper::Serialize(r, false),
        R"({"level":3,"on":true,"name":"x","inner":{"a":7,"b":"y"},"list":[1,2],"items":[{"a":1,"b":"p"}]})");
    // Record has no operator==, so the copy read back is compared through its JSON.
    auto back = SerializationExtensions::Deserialize<Record>(SerializationExtensions::Serialize(r));
    EXPECT_EQ(RecordHelper::SerializeAsJson(back), RecordHelper::SerializeAsJson(r));
    EXPECT_FALSE(RecordHelper::Serialize(nullptr, true));
}

TEST(Records, ReadingSkipsUnknownMembersAndRejectsWrongTypes) {
    // The unknown member is skipped whole, with the null nested inside it, though null for a known
    // integer is refused. The absent name keeps its default, the empty string.
    auto r = RecordHelper::Deserialize(R"({"level":4,"extra":[1,{"z":null}],"inner":{"b":"q"}})", false);
    EXPECT_EQ(r.level, 4);
    EXPECT_EQ(r.inner.b, "q");
    EXPECT_EQ(r.name, "");
    for (auto json :
         {R"({"level":"4"})", R"({"inner":5})", R"({"list":{"a":1}})", R"({"items":[1]})", "[]", "3"})
        ExpectJsonRejected<Record>(json);
}

// A member or list element is an integer by the same rule as an integer on its own: a fraction, a
// boolean, a number beyond the type's range or one beyond any integer's (1e300, which nlohmann would
// cast with undefined behaviour) is an error, wherever it sits in the record.
TEST(Records, IntegerMembersAreReadAsStrictlyAsIntegersOnTheirOwn) {
    const std::string shapes[] = {R"({"level":%})", R"({"inner":{"a":%}})", R"({"list":[1,%]})",
                                  R"({"items":[{"a":1},{"a":%}]})"};
    // 4294967297 is 2^32 + 1 and would turn into 1 if it were cut to 32 bits, so a range check
    // made after narrowing would miss it.
    for (std::string number : {"2.75", "250.0", "4294967297", "2147483648", "-2147483649", "true", "1e300",
                               "-1e300", "\"4\"", "null"}) {
        SCOPED_TRACE(number);
        ExpectJsonRejected<int32_t>(number);
        for (std::string json : shapes) {
            json.replace(json.find('%'), 1, number);
            ExpectJsonRejected<Record>(json);
            Record existing{1, true, "x", {2, "y"}, {3}, {}};
            EXPECT_THROW(RecordHelper::DeserializeInto(json, existing, false), JsonError) << json;
        }
    }
    for (std::string flag : {"1", "0", "\"true\""}) ExpectJsonRejected<Record>(R"({"on":)" + flag + "}");
    auto r = RecordHelper::Deserialize(R"({"level":2147483647,"list":[-2147483648,-0],"items":[{"a":-1}]})",
                                       false);
    EXPECT_EQ(r.level, 2147483647);
    EXPECT_EQ(r.list, (std::vector<int32_t>{std::numeric_limits<int32_t>::min(), 0}));
    EXPECT_EQ(r.items.at(0).a, -1);
}

TEST(Records, DeserializeIntoFillsTheExistingObjectInPlace) {
    Record r{1, true, "keep", {5, "keep"}, {9}, {}};
    RecordHelper::DeserializeInto(R"({"level":2,"inner":{"a":6},"list":[10,11]})", r, false);
    EXPECT_EQ(r.level, 2);
    EXPECT_TRUE(r.on);
    EXPECT_EQ(r.name, "keep");
    EXPECT_EQ(r.inner.a, 6);
    EXPECT_EQ(r.inner.b, "keep");                          // nested record filled, not replaced
    EXPECT_EQ(r.list, (std::vector<int32_t>{9, 10, 11}));  // the existing list gets the read elements

    // Deserialize throws EmptyInputError for the same input.
    RecordHelper::DeserializeInto("", r, true);  // no input: nothing changes, no error
    EXPECT_EQ(r.level, 2);

    Record fromStore{};
    RecordHelper::DeserializeInto(SerializationExtensions::Serialize(Record{8, false, "s", {}, {}, {}}),
                                  fromStore, true);
    EXPECT_EQ(fromStore.level, 8);
    EXPECT_EQ(fromStore.name, "s");
}

TEST(Records, CloneObjectCopiesEveryMember) {
    const Record source{3, true, "x", {7, "y"}, {1, 2}, {{1, "p"}}};
    Record target{};
    RecordHelper::CloneObject(target, &source);
    EXPECT_EQ(RecordHelper::SerializeAsJson(target), RecordHelper::SerializeAsJson(source));
    // A null source leaves the target as it was, so level is still the 3 copied before.
    RecordHelper::CloneObject(target, nullptr);
    EXPECT_EQ(target.level, 3);
}

}  // namespace
}  // namespace vimo
