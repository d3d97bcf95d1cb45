// One message that a page posted to the channel, read strictly, before anything trusts it.
//
// The invoke key opens every message, so that it is compared before any other byte is read:
// a frame without the key makes the shell build nothing from what it posts. What a key holder
// may make the shell build is bounded too, in size and in nesting.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include <tovel/framework/invoke_key.h>
#include <tovel/framework/invoke_payload.h>

namespace tovel::framework {

enum class MessageType {
  invoke,           // a command call
  wait_for_events,  // the page waits for its next events
};

struct ChannelMessage {
  MessageType type = MessageType::invoke;
  std::string command;  // invoke only
  std::string href;     // the sending document's own address, as its interface read it
  // Invoke only. The arguments stay unread until the call is admitted, so that a call that the
  // sender or access check refuses costs nothing for them: either they come as a raw body,
  // posted beside the header, or this is their JSON text, a view into the header, which must
  // outlive the message until read_arguments has run.
  bool raw_body = false;
  std::string_view arguments_json = "{}";
  std::size_t header_size = 0;
};

// What the page posted: the header alone, or the header and a byte string.
enum class PostedForm { header_only, header_and_bytes };

// Failure texts of the channel; they reach the page that sent the message.
inline constexpr std::string_view malformed_message_text = "ipc: malformed message";
inline constexpr std::string_view wrong_key_text = "ipc: the message does not carry the invoke key";
inline constexpr std::string_view not_shown_page_text =
    "ipc: the sender is not the page the web view shows";
inline constexpr std::string_view too_large_text = "ipc: the message is too large";
inline constexpr std::string_view too_deep_text = "ipc: the arguments are nested too deeply";

// Far above any message of the panel: its largest are installer chunks, base64 inside a JSON
// argument (a 1 MiB chunk is about 1.4 MB), and the panel chooses their size.
inline constexpr std::size_t max_message_bytes = std::size_t{32} << 20;
// Command arguments are flat; event payloads are the page's own, and rarely deeper than a few
// levels. Writing a payload out again recurses once per level.
inline constexpr std::size_t max_argument_depth = 128;

// A header that opens with the run's invoke key. Only check_invoke_key makes one, so no code can
// read a message that has not passed the key.
class KeyedHeader {
 public:
  // The header after the key's field, and its whole size.
  [[nodiscard]] std::string_view after_key() const { return after_key_; }
  [[nodiscard]] std::size_t size() const { return size_; }

 private:
  friend std::expected<KeyedHeader, std::string_view> check_invoke_key(std::string_view,
                                                                       const InvokeKey&);
  KeyedHeader(std::string_view after_key, std::size_t size) : after_key_(after_key), size_(size) {}
  std::string_view after_key_;
  std::size_t size_;
};

// The key's field that opens every header, {"k":"KEY", in bytes.
inline constexpr std::size_t invoke_key_field_size = 6 + 2 * InvokeKey::byte_count + 1;

// Compares the key field that opens the header, {"k":"KEY", with the run's key in constant time,
// reading no byte beyond it; anything else is the wrong-key refusal.
[[nodiscard]] std::expected<KeyedHeader, std::string_view> check_invoke_key(std::string_view header,
                                                                            const InvokeKey& key);

// A raw body travels as a string of one character from U+0000 to U+00FF per byte; these are
// its bytes, from the string's UTF-8 form, or nullopt when it holds any other character.
[[nodiscard]] std::optional<RawBody> decode_byte_string(std::string_view utf8);

// Reads the rest of a keyed header. The size limit comes first; then every field is required
// with its exact type, in the interface's one layout; anything else is a malformed message. The
// arguments are left unread.
[[nodiscard]] std::expected<ChannelMessage, std::string> parse_channel_message(
    const KeyedHeader& header, PostedForm form);

// The arguments of an admitted call: the raw body that was posted with it, within the size limit
// together with the header, or else one JSON object and nothing after it, nested at most
// max_argument_depth deep; anything else is a malformed message.
[[nodiscard]] std::expected<InvokePayload, std::string> read_arguments(
    const ChannelMessage& message, std::optional<RawBody> raw_body);

}  // namespace tovel::framework
