// Any reply of the sign-in API: the first byte picks the status, the second whether the body was
// read to its end, the rest is the body. A 2xx reply read to its end is a JSON value exactly when
// the body is one JSON text and nothing else, and each call takes from that value just the fields
// it needs.
#include <array>
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include <tovel/signin/signin_client.h>

#include "fuzz_check.h"
#include "json_text.h"
#include "net/signin_replies.h"

namespace {

using nlohmann::json;
using tovel::signin::BodyState;
using tovel::signin::HttpResponse;
using tovel::signin::NetError;

// The three groups the target tells apart are all here: four 2xx codes, 401 and 403, and eight
// others, with 199, 200, 299 and 300 on both sides of the range's edges. The first input byte is
// taken modulo 14, so byte 17 gives index 3, status 299; reordering the list changes what a stored
// input tests.
constexpr std::array<long, 14> statuses = {200, 201, 204, 299, 0,   100, 199,
                                           300, 302, 401, 403, 404, 500, -1};
constexpr std::array<BodyState, 3> body_states = {BodyState::complete, BodyState::failed,
                                                  BodyState::not_read};

// The pointer leads into `value`, so it is good only while that value lives. The tests must keep
// this order: on a const value, nlohmann's operator[] throws for a non-object and must not be
// given a missing key.
const std::string* string_at(const json& value, const char* key) {
  if (!value.is_object() || !value.contains(key) || !value[key].is_string()) return nullptr;
  return value[key].get_ptr<const std::string*>();
}

void check_reply_rules(const json& reply) {
  const std::string* token = string_at(reply, "token");
  const std::string* renewed = string_at(reply, "refreshToken");

  const auto refreshed = tovel::signin::read_refresh_reply(reply);
  FUZZ_REQUIRE(refreshed.has_value() == (token != nullptr && renewed != nullptr));
  if (refreshed) FUZZ_REQUIRE(refreshed->token == *token && refreshed->refresh_token == *renewed);
  if (!refreshed) FUZZ_REQUIRE(refreshed.error() == NetError::bad_reply);

  const std::string* ticket = string_at(reply, "ticket");
  const auto minted = tovel::signin::read_ticket_reply(reply);
  // The length counts bytes: a ticket of 15 is refused, one of 16 accepted.
  FUZZ_REQUIRE(minted.has_value() == (ticket != nullptr && ticket->size() >= 16));
  if (minted) FUZZ_REQUIRE(*minted == *ticket);
  if (!minted) FUZZ_REQUIRE(minted.error() == NetError::bad_reply);

  const std::string* user_id =
      reply.is_object() && reply.contains("user") ? string_at(reply["user"], "id") : nullptr;
  const auto session = tovel::signin::read_client_session_reply(reply);
  // Only the id must be non-empty; empty strings for both tokens still have to give a session.
  FUZZ_REQUIRE(session.has_value() ==
               (user_id != nullptr && !user_id->empty() && token != nullptr && renewed != nullptr));
  if (session) {
    FUZZ_REQUIRE(session->user_id == *user_id);
    FUZZ_REQUIRE(session->token == *token && session->refresh_token == *renewed);
  }
  if (!session) FUZZ_REQUIRE(session.error() == NetError::bad_reply);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  HttpResponse response;
  response.status = statuses[data[0] % statuses.size()];
  response.body_state = body_states[data[1] % body_states.size()];
  response.body.assign(reinterpret_cast<const char*>(data) + 2, size - 2);

  const auto value = tovel::signin::read_json_response(response);
  // This comes before the range test, which 401 and 403 would also meet, and holds whatever the
  // body state.
  if (response.status == 401 || response.status == 403) {
    FUZZ_REQUIRE(!value && value.error() == NetError::refused);
    return 0;
  }
  if (response.status < 200 || response.status > 299) {
    FUZZ_REQUIRE(!value && value.error() == NetError::unavailable);
    return 0;
  }
  // The number range stays at its default, so a body of 1e999 counts as no JSON text.
  const bool one_json_text =
      tovel::fuzz::json_text_shape(response.body, tovel::fuzz::ByteOrderMark::skipped).has_value();
  // A 204 gets no exception: with an empty body it must end in bad_reply.
  FUZZ_REQUIRE(value.has_value() == (response.body_state == BodyState::complete && one_json_text));
  if (!value) {
    FUZZ_REQUIRE(value.error() == NetError::bad_reply);
    return 0;
  }
  check_reply_rules(*value);
  return 0;
}
