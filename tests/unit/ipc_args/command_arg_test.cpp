/*
 * Reads arguments of several types out of payloads with command_arg and compares what comes back
 * as text. A table row travels from JSON text to an InvokePayload, then through read_arg, which
 * selects the type, and outcome, which folds a value, an absent optional or an error into one
 * string. Two plain tests follow, for integers built in code and for fixed error texts.
 */
#include "tovel/framework/command_arg.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <tovel/framework/context_arg_texts.h>

namespace tovel::framework {
namespace {

// How a case reads its argument. Each reader renders the value as text so that one table can
// hold every type: "none" for an absent optional, a float with all the digits it has.
enum class Read { string, opt_string, opt_f32, opt_f64, opt_u64, u64 };

// Picks the text form at compile time. The branches must be if constexpr, since a string would not
// compile in the numeric ones.
template <typename T>
std::string render(const T& value) {
  // The quotes keep a string apart from the other outcomes: an empty string shows as two quotes,
  // and a string holding none would not pass for an absent optional. The content is not escaped.
  if constexpr (std::is_same_v<T, std::string>) {
    return '"' + value + '"';
  } else if constexpr (std::is_same_v<T, float>) {
    char text[32];
    // Nine significant digits tell any two floats apart, so a rounding error cannot hide. 16777217
    // read as a float prints 16777216; with the default six digits it would print 1.67772e+07, as
    // its neighbours do. The longest finite result, such as -3.40282347e+38, fits easily in 32
    // bytes.
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
  } else if constexpr (std::is_same_v<T, double>) {
    char text[32];
    // A double needs seventeen digits for the same guarantee. Trailing zeros are dropped by the g
    // format, so 640.25 stays 640.25.
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
  } else {
    // From read_arg only std::uint64_t gets here, and its largest value, 18446744073709551615,
    // prints in full.
    return std::to_string(value);
  }
}

// Flattens the two layers of a read: the expected says whether reading worked, and an optional
// inside it says whether the argument was there. The error is checked first, because dereferencing
// an expected that holds an error is undefined.
template <typename T>
std::string outcome(const std::expected<T, std::string>& read) {
  if (!read) return "error: " + read.error();
  // Has to be decided at compile time: the double dereference exists only for optionals, and
  // render has no form for them. A payload of {"lang":null} succeeds with an empty optional and
  // gives none, while {"text":null} read as a plain string gives an error.
  if constexpr (is_optional_arg<T>::value) {
    return read->has_value() ? render(**read) : "none";
  } else {
    return render(*read);
  }
}

// The type to read is a template argument, fixed at compile time, while a row chooses it at run
// time. This switch joins the two, so a new enumerator needs a case here, and a new value type
// needs a branch in render if std::to_string does not suit it.
std::string read_arg(Read how, const InvokePayload& payload, std::string_view command,
                     std::string_view key) {
  switch (how) {
    case Read::string:
      return outcome(command_arg<std::string>(payload, command, key));
    case Read::opt_string:
      return outcome(command_arg<std::optional<std::string>>(payload, command, key));
    case Read::opt_f32:
      return outcome(command_arg<std::optional<float>>(payload, command, key));
    case Read::opt_f64:
      return outcome(command_arg<std::optional<double>>(payload, command, key));
    case Read::opt_u64:
      return outcome(command_arg<std::optional<std::uint64_t>>(payload, command, key));
    case Read::u64:
      return outcome(command_arg<std::uint64_t>(payload, command, key));
  }
  // Each enumerator returns above. This line keeps control from running off the end of a function
  // that must return a string.
  return "unreachable";
}

struct ArgCase {
  // Becomes part of the test's name, so it must be unique in the table and use only letters,
  // digits and underscores.
  const char* name;
  // Shows up in the expected texts of refused reads only; a successful read renders the value
  // alone.
  const char* command;
  const char* key;
  Read how;
  const char* payload;  // JSON text; nullptr for a raw byte body
  // The text outcome produces, so a string value is written here with its quotes and a failure
  // with its "error: " prefix.
  const char* expected;
};

// Each row of the table becomes a test of its own, so one failing row does not stop the others.
class CommandArgTest : public testing::TestWithParam<ArgCase> {};

TEST_P(CommandArgTest, ReadsOrRefuses) {
  const ArgCase& c = GetParam();
  // Both arms are converted to the body's own variant type, because the conditional needs one
  // common type and the bytes must stay a RawBody. A row whose text is not valid JSON makes parse
  // throw, which fails that row's test.
  InvokePayload payload{c.payload == nullptr
                            ? decltype(InvokePayload::body)(RawBody{0x7b, 0x7d, 0x00})
                            : decltype(InvokePayload::body)(nlohmann::json::parse(c.payload))};
  EXPECT_EQ(read_arg(c.how, payload, c.command, c.key), c.expected);
}

// clang-format off
const ArgCase arg_cases[] = {
  // Required and optional, null as absent, keys compared exactly.
  {"required_present", "tts_speak", "text", Read::string, R"({"text":"hello"})", R"("hello")"},
  {"required_absent", "tts_speak", "text", Read::string, R"({"lang":"de"})",
   "error: tts_speak: argument text: missing"},
  {"required_null", "tts_speak", "text", Read::string, R"({"text":null})",
   "error: tts_speak: argument text: expected a string, got null"},
  {"key_case_differs", "tts_speak", "text", Read::string, R"({"Text":"hello"})",
   "error: tts_speak: argument text: missing"},
  {"optional_absent", "tts_speak", "lang", Read::opt_string, R"({"text":"x"})", "none"},
  {"optional_null", "tts_speak", "lang", Read::opt_string, R"({"lang":null})", "none"},
  {"optional_present", "tts_speak", "lang", Read::opt_string, R"({"lang":"de-DE"})", R"("de-DE")"},
  {"empty_string_is_a_value", "tts_speak", "lang", Read::opt_string, R"({"lang":""})", R"("")"},
  // Wrong JSON types, named in the reason.
  {"number_for_string", "tts_speak", "text", Read::string, R"({"text":5})",
   "error: tts_speak: argument text: expected a string, got a number"},
  {"array_for_string", "tovel_open_window", "label", Read::opt_string, R"({"label":["a"]})",
   "error: tovel_open_window: argument label: expected a string, got an array"},
  {"string_for_number", "tts_speak", "rate", Read::opt_f32, R"({"rate":"1.5"})",
   "error: tts_speak: argument rate: expected a number, got a string"},
  {"bool_for_number", "tovel_window_ctl", "width", Read::opt_f64, R"({"width":true})",
   "error: tovel_window_ctl: argument width: expected a number, got a boolean"},
  {"object_for_number", "tovel_window_ctl", "height", Read::opt_f64, R"({"height":{}})",
   "error: tovel_window_ctl: argument height: expected a number, got an object"},
  // Any number for a float, rounded once to the nearest 32-bit float.
  {"f32_fraction", "tts_speak", "rate", Read::opt_f32, R"({"rate":0.1})", "0.100000001"},
  {"f32_unsigned", "tts_speak", "rate", Read::opt_f32, R"({"rate":2})", "2"},
  {"f32_signed", "tts_speak", "rate", Read::opt_f32, R"({"rate":-3})", "-3"},
  {"f32_exponent", "tts_speak", "rate", Read::opt_f32, R"({"rate":15e-1})", "1.5"},
  {"f32_integer_rounds", "tts_speak", "rate", Read::opt_f32, R"({"rate":16777217})", "16777216"},
  // 2^60 + 2^36 + 1 lies just above a float midpoint; through a double it would land on it and
  // round down to 2^60.
  {"f32_integer_rounds_once", "tts_speak", "rate", Read::opt_f32,
   R"({"rate":1152921573326323713})", "1.15292164e+18"},
  {"f32_above_max_rounds_to_max", "tts_speak", "rate", Read::opt_f32, R"({"rate":3.40282356e38})",
   "3.40282347e+38"},
  {"f32_halfway_past_max_is_infinite", "tts_speak", "rate", Read::opt_f32,
   R"({"rate":3.4028235677973366e38})", "inf"},
  {"f32_negative_overflow", "tts_speak", "rate", Read::opt_f32, R"({"rate":-1e300})", "-inf"},
  {"f64_integer", "tovel_window_ctl", "width", Read::opt_f64, R"({"width":640})", "640"},
  {"f64_fraction", "tovel_window_ctl", "width", Read::opt_f64, R"({"width":640.25})", "640.25"},
  // Unsigned 64-bit integers: whole range, nothing written with a fraction or exponent.
  {"u64_zero", "tovel_update_begin", "total", Read::opt_u64, R"({"total":0})", "0"},
  {"u64_max", "tovel_update_begin", "total", Read::opt_u64, R"({"total":18446744073709551615})",
   "18446744073709551615"},
  {"u64_absent", "tovel_update_begin", "total", Read::opt_u64, R"({"filename":"a"})", "none"},
  {"u64_null", "tovel_update_begin", "total", Read::opt_u64, R"({"total":null})", "none"},
  {"u64_past_max", "tovel_update_begin", "total", Read::opt_u64,
   R"({"total":18446744073709551616})",
   "error: tovel_update_begin: argument total: expected an integer from 0 to "
   "18446744073709551615, got a number out of range"},
  {"u64_negative", "tovel_update_begin", "total", Read::opt_u64, R"({"total":-1})",
   "error: tovel_update_begin: argument total: expected an integer from 0 to "
   "18446744073709551615, got a negative integer"},
  // Too long for a signed 64-bit integer, so the JSON reader gives it as a floating-point
  // number; it was still written as a negative integer.
  {"u64_negative_past_int64", "tovel_update_begin", "total", Read::opt_u64,
   R"({"total":-10000000000000000000})",
   "error: tovel_update_begin: argument total: expected an integer from 0 to "
   "18446744073709551615, got a negative integer"},
  {"u64_fraction", "tovel_update_begin", "total", Read::opt_u64, R"({"total":2.5})",
   "error: tovel_update_begin: argument total: expected an integer from 0 to "
   "18446744073709551615, got a number with a fraction or exponent"},
  {"u64_whole_fraction", "tovel_update_begin", "total", Read::opt_u64, R"({"total":5.0})",
   "error: tovel_update_begin: argument total: expected an integer from 0 to "
   "18446744073709551615, got a number with a fraction or exponent"},
  {"u64_exponent", "tovel_update_begin", "total", Read::opt_u64, R"({"total":1e3})",
   "error: tovel_update_begin: argument total: expected an integer from 0 to "
   "18446744073709551615, got a number with a fraction or exponent"},
  {"u64_string", "tovel_update_begin", "total", Read::opt_u64, R"({"total":"5"})",
   "error: tovel_update_begin: argument total: expected an integer from 0 to "
   "18446744073709551615, got a string"},
  {"u64_required_null", "tovel_update_begin", "total", Read::u64, R"({"total":null})",
   "error: tovel_update_begin: argument total: expected an integer from 0 to "
   "18446744073709551615, got null"},
  // A raw body has no named arguments: the first read fails, optional or not.
  {"raw_body_required", "tovel_update_chunk", "data", Read::string, nullptr,
   "error: tovel_update_chunk: argument data: the call carries a raw body, not named arguments"},
  {"raw_body_optional", "tts_speak", "lang", Read::opt_string, nullptr,
   "error: tts_speak: argument lang: the call carries a raw body, not named arguments"},
  {"arguments_not_an_object", "tts_speak", "lang", Read::opt_string, R"(["de"])",
   "error: tts_speak: argument lang: expected the arguments as an object, got an array"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, CommandArgTest, testing::ValuesIn(arg_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Payloads that native code builds itself hold signed integers where parsed ones hold unsigned
// ones; both kinds read the same.
TEST(CommandArg, IntegersBuiltInCodeReadLikeParsedOnes) {
  // A list of pairs that each start with a string becomes a JSON object. The literals are ints, so
  // even 5 and 2 are stored as signed.
  const InvokePayload built{nlohmann::json{{"total", 5}, {"rate", 2}, {"below", -1}}};
  // Whether the integer fits is decided by its value, not by how it is stored. Comparing the
  // expected with 5u also fails if it holds an error.
  EXPECT_EQ(command_arg<std::uint64_t>(built, "tovel_update_begin", "total"), 5u);
  EXPECT_EQ(command_arg<float>(built, "tts_speak", "rate"), 2.0f);
  // Converted without a check, -1 would wrap round to 18446744073709551615, a value in range; it
  // has to be an error instead.
  EXPECT_FALSE(command_arg<std::uint64_t>(built, "tovel_update_begin", "below"));
}

TEST(ContextArgTexts, NameTheStateAndTheCommand) {
  // The state's name opens this text and the command closes it, whereas argument errors open with
  // the command.
  EXPECT_EQ(missing_state_text("slot", "tovel_update_begin"),
            "slot: state not registered for tovel_update_begin");
  EXPECT_EQ(calling_window_error_text, "calling window: the web view is not part of a window");
}

}  // namespace
}  // namespace tovel::framework
