#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include <tovel/signin/shared_record.h>

namespace tovel::signin {
namespace {

const std::string token16 = "abcdefghijklmnop";

struct CreateCase {
  const char* name;
  std::string user_id;
  std::string refresh_token;
  bool valid;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const CreateCase& c, std::ostream* os) { *os << c.name; }

class RecordCreate : public testing::TestWithParam<CreateCase> {};

TEST_P(RecordCreate, AppliesTheFieldRules) {
  const auto& c = GetParam();
  const auto record = SharedRecord::create(c.user_id, c.refresh_token);
  ASSERT_EQ(record.has_value(), c.valid);
  if (record) {
    EXPECT_EQ(record->v(), 1);
    EXPECT_EQ(record->user_id(), c.user_id);
    EXPECT_EQ(record->refresh_token(), c.refresh_token);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Bounds, RecordCreate,
    testing::Values(CreateCase{"user64", std::string(64, 'u'), token16, true},
                    CreateCase{"user65", std::string(65, 'u'), token16, false},
                    CreateCase{"userEmpty", "", token16, false},
                    CreateCase{"userAllClasses", "Az09_-", token16, true},
                    CreateCase{"userFullStop", "a.b", token16, false},
                    CreateCase{"userSpace", "a b", token16, false},
                    CreateCase{"userNonAscii", "caf\xC3\xA9", token16, false},
                    CreateCase{"token16", "u", token16, true},
                    CreateCase{"token15", "u", std::string(15, 't'), false},
                    CreateCase{"token4096", "u", std::string(4096, 't'), true},
                    CreateCase{"token4097", "u", std::string(4097, 't'), false},
                    CreateCase{"tokenAllSymbols", "u", "+-./=_~aZ09xxxxxxxx", true},
                    CreateCase{"tokenLettersSolidusEquals", "u", "abc/def/ghi/jkl==", true},
                    CreateCase{"tokenSpace", "u", "abcdefgh ijklmnop", false},
                    CreateCase{"tokenComma", "u", "abcdefgh,ijklmnop", false},
                    CreateCase{"tokenColon", "u", "abcdefgh:ijklmnop", false},
                    CreateCase{"tokenQuote", "u", "abcdefgh\"ijklmnop", false},
                    CreateCase{"tokenNonAscii", "u", "abcdefgh\xC3\xA9ijklmnop", false}),
    [](const auto& info) { return info.param.name; });

TEST(Record, JsonTextHasTheExactBytesAndReadsBack) {
  const auto record = SharedRecord::create("user_1-A", "abc/def+ghi=jkl~mn.o_p-q");
  ASSERT_TRUE(record);
  const std::string expected =
      R"({"v":1,"user_id":"user_1-A","refresh_token":"abc/def+ghi=jkl~mn.o_p-q","updated_at":)" +
      std::to_string(record->updated_at()) + "}";
  EXPECT_EQ(record->to_json(), expected);
  EXPECT_EQ(SharedRecord::from_json(record->to_json()), record);
}

TEST(Record, MadeAtTheCurrentWallClockTime) {
  const auto before = now_ms();
  const auto record = SharedRecord::create("u", token16);
  const auto after = now_ms();
  ASSERT_TRUE(record);
  EXPECT_GE(record->updated_at(), before);
  EXPECT_LE(record->updated_at(), after);
  EXPECT_GT(before, 1'600'000'000'000);  // milliseconds, not seconds
}

TEST(Record, NegativeTimeIsWrittenWithItsSign) {
  const auto record = SharedRecord::from_json(
      R"({"v":1,"user_id":"u","refresh_token":"abcdefghijklmnop","updated_at":-42})");
  ASSERT_TRUE(record);
  EXPECT_EQ(record->to_json(),
            R"({"v":1,"user_id":"u","refresh_token":"abcdefghijklmnop","updated_at":-42})");
}

TEST(Record, TokenCharsAcceptTheEmptyText) {
  EXPECT_TRUE(token_chars_valid(""));
  EXPECT_FALSE(token_chars_valid("a%b"));
}

struct ReadCase {
  const char* name;
  std::string text;
  std::optional<std::int64_t> updated_at;  // none: the text is not a record
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class RecordRead : public testing::TestWithParam<ReadCase> {};

TEST_P(RecordRead, ReadsOnlyStrictRecords) {
  const auto& c = GetParam();
  const auto record = SharedRecord::from_json(c.text);
  ASSERT_EQ(record.has_value(), c.updated_at.has_value()) << c.text;
  if (record) {
    EXPECT_EQ(record->user_id(), "u1");
    EXPECT_EQ(record->refresh_token(), "abcdefghijklmnop");
    EXPECT_EQ(record->updated_at(), *c.updated_at);
  }
}

#define R_FIELDS R"("user_id":"u1","refresh_token":"abcdefghijklmnop")"

INSTANTIATE_TEST_SUITE_P(
    Texts, RecordRead,
    testing::Values(
        ReadCase{"canonical", R"({"v":1,)" R_FIELDS R"(,"updated_at":7})", 7},
        ReadCase{"anyOrder",
                 R"({"updated_at":7,"refresh_token":"abcdefghijklmnop","v":1,"user_id":"u1"})", 7},
        ReadCase{"spacesEverywhere",
                 " \t\r\n{ \"v\" : 1 , \"user_id\" : \"u1\" , \"refresh_token\" : "
                 "\"abcdefghijklmnop\" } \n ",
                 0},
        ReadCase{"escapesDecoded",
                 R"({"v":1,"user_id":"\u0075\u0031","refresh_token":"abcdefghijklmno\u0070"})", 0},
        ReadCase{"escapedKey", R"({"\u0076":1,)" R_FIELDS "}", 0},
        ReadCase{"noUpdatedAt", R"({"v":1,)" R_FIELDS "}", 0},
        ReadCase{"updatedAtNull", R"({"v":1,)" R_FIELDS R"(,"updated_at":null})", std::nullopt},
        ReadCase{"updatedAtMax", R"({"v":1,)" R_FIELDS R"(,"updated_at":9223372036854775807})",
                 INT64_MAX},
        ReadCase{"updatedAtMin", R"({"v":1,)" R_FIELDS R"(,"updated_at":-9223372036854775808})",
                 INT64_MIN},
        ReadCase{"updatedAtTooLarge", R"({"v":1,)" R_FIELDS R"(,"updated_at":9223372036854775808})",
                 std::nullopt},
        ReadCase{"updatedAtFraction", R"({"v":1,)" R_FIELDS R"(,"updated_at":1.5})", std::nullopt},
        ReadCase{"updatedAtExponent", R"({"v":1,)" R_FIELDS R"(,"updated_at":1e3})", std::nullopt},
        ReadCase{"updatedAtString", R"({"v":1,)" R_FIELDS R"(,"updated_at":"7"})", std::nullopt},
        ReadCase{"v2", R"({"v":2,)" R_FIELDS "}", std::nullopt},
        ReadCase{"v0", R"({"v":0,)" R_FIELDS "}", std::nullopt},
        ReadCase{"v256", R"({"v":256,)" R_FIELDS "}", std::nullopt},
        ReadCase{"vString", R"({"v":"1",)" R_FIELDS "}", std::nullopt},
        ReadCase{"vFraction", R"({"v":1.0,)" R_FIELDS "}", std::nullopt},
        ReadCase{"vExponent", R"({"v":1e0,)" R_FIELDS "}", std::nullopt},
        ReadCase{"vNegative", R"({"v":-1,)" R_FIELDS "}", std::nullopt},
        ReadCase{"vNull", R"({"v":null,)" R_FIELDS "}", std::nullopt},
        ReadCase{"vLeadingZero", R"({"v":01,)" R_FIELDS "}", std::nullopt},
        ReadCase{"vMissing", "{" R_FIELDS "}", std::nullopt},
        ReadCase{"userMissing", R"({"v":1,"refresh_token":"abcdefghijklmnop"})", std::nullopt},
        ReadCase{"tokenMissing", R"({"v":1,"user_id":"u1"})", std::nullopt},
        ReadCase{"userNumber", R"({"v":1,"user_id":1,"refresh_token":"abcdefghijklmnop"})",
                 std::nullopt},
        ReadCase{"extraMembersOfEveryKind",
                 R"({"x":{"a":[1,2.5e-3,{"b":null}],"c":"\ud83d\ude00"},"v":1,"y":true,)" R_FIELDS
                 R"(,"z":[]})",
                 0},
        ReadCase{"extraMemberTwice", R"({"x":1,"x":2,"v":1,)" R_FIELDS "}", 0},
        ReadCase{"userIdTwice", R"({"v":1,"user_id":"u1",)" R_FIELDS "}", std::nullopt},
        ReadCase{"vTwice", R"({"v":1,"v":1,)" R_FIELDS "}", std::nullopt},
        ReadCase{"updatedAtTwice", R"({"v":1,)" R_FIELDS R"(,"updated_at":1,"updated_at":1})",
                 std::nullopt},
        ReadCase{"keyCaseMatters", R"({"V":1,)" R_FIELDS "}", std::nullopt},
        ReadCase{"invalidFieldValue",
                 R"({"v":1,"user_id":"u.1","refresh_token":"abcdefghijklmnop"})", std::nullopt},
        ReadCase{"shortToken", R"({"v":1,"user_id":"u1","refresh_token":"abc"})", std::nullopt},
        ReadCase{"array3", R"([1,"u1","abcdefghijklmnop"])", 0},
        ReadCase{"array4", R"([1,"u1","abcdefghijklmnop",99])", 99},
        ReadCase{"array2", R"([1,"u1"])", std::nullopt},
        ReadCase{"array5", R"([1,"u1","abcdefghijklmnop",99,0])", std::nullopt},
        ReadCase{"arrayNullTime", R"([1,"u1","abcdefghijklmnop",null])", std::nullopt},
        ReadCase{"arrayEmpty", "[]", std::nullopt},
        ReadCase{"trailingNewline", R"({"v":1,)" R_FIELDS "}\n", 0},
        ReadCase{"trailingSpaces", R"({"v":1,)" R_FIELDS "}   ", 0},
        ReadCase{"trailingOther", R"({"v":1,)" R_FIELDS "}x", std::nullopt},
        ReadCase{"trailingSecondValue", R"({"v":1,)" R_FIELDS "}{}", std::nullopt},
        ReadCase{"trailingComma", R"({"v":1,)" R_FIELDS ",}", std::nullopt},
        ReadCase{"unterminated", R"({"v":1,)" R_FIELDS, std::nullopt},
        ReadCase{"rawControlInString",
                 "{\"v\":1,\"user_id\":\"u1\",\"refresh_token\":\"abcdefgh\tijklmnop\"}",
                 std::nullopt},
        ReadCase{"loneSurrogate", R"({"x":"\ud800","v":1,)" R_FIELDS "}", std::nullopt},
        // Not UTF-8, so not JSON, even where the reader skips the member unread.
        ReadCase{"strayByteInSkippedKey", "{\"x\xff\":1,\"v\":1," R_FIELDS "}", std::nullopt},
        ReadCase{"encodedSurrogateInSkippedValue", "{\"x\":\"\xed\xa0\x80\",\"v\":1," R_FIELDS "}",
                 std::nullopt},
        ReadCase{"overlongInSkippedValue", "{\"x\":\"\xc0\xaf\",\"v\":1," R_FIELDS "}",
                 std::nullopt},
        ReadCase{"wellFormedNonAsciiInSkippedValue",
                 "{\"x\":\"caf\xc3\xa9 \xf0\x9f\x98\x80\",\"v\":1," R_FIELDS "}", 0},
        ReadCase{"empty", "", std::nullopt}, ReadCase{"onlySpace", "  \n", std::nullopt},
        ReadCase{"string", R"("{}")", std::nullopt}, ReadCase{"number", "1", std::nullopt},
        ReadCase{"deepNesting",
                 R"({"x":)" + std::string(10000, '[') + std::string(10000, ']') +
                     R"(,"v":1,)" R_FIELDS "}",
                 std::nullopt}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace tovel::signin
