#include "script_reply.h"

#include <utility>

#include "tovel/framework/main_thread.h"

namespace tovel::framework::detail {

namespace {

// The WebKit objects of one pending reply. Main thread only: WebKit objects are not safe to
// touch, or release, anywhere else.
class PendingReply {
 public:
  PendingReply(WebKitScriptMessageReply* reply, JSCContext* context)
      : reply_(webkit_script_message_reply_ref(reply)),
        context_(JSC_CONTEXT(g_object_ref(context))) {}
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;
  ~PendingReply() {
    if (reply_ != nullptr) webkit_script_message_reply_unref(reply_);
    if (context_ != nullptr) g_object_unref(context_);
  }

  void send(const std::string& text) {
    // From bytes, so that a NUL inside a failure text does not cut it short.
    GBytes* bytes = g_bytes_new(text.data(), text.size());
    JSCValue* value = jsc_value_new_string_from_bytes(context_, bytes);
    g_bytes_unref(bytes);
    webkit_script_message_reply_return_value(reply_, value);
    g_object_unref(value);
  }

  // When the event loop is gone the process is ending; releasing WebKit objects off the main
  // thread would be worse than keeping them.
  void abandon() {
    reply_ = nullptr;
    context_ = nullptr;
  }

 private:
  WebKitScriptMessageReply* reply_;
  JSCContext* context_;
};

}  // namespace

Resolver script_reply_resolver(WebKitScriptMessageReply* reply, JSCContext* context) {
  auto pending = std::make_shared<PendingReply>(reply, context);
  return Resolver([pending = std::move(pending)](InvokeResult result) mutable {
    std::string text = encode_reply(result);
    if (is_main_thread()) {
      pending->send(text);
      pending.reset();
      return;
    }
    // The posted work holds the only other reference, so the reply is released on the main
    // thread after it was sent; the cancelled path keeps the objects instead.
    auto keep = pending;
    pending.reset();
    (void)post_to_main_thread([keep, text = std::move(text)] { keep->send(text); },
                              [keep] { keep->abandon(); });
  });
}

}  // namespace tovel::framework::detail
