#include "script_reply.h"

#include <string>
#include <utility>
#include <vector>

#include <tovel/framework/main_thread.h>

#include "gobject_ptr.h"

namespace tovel::framework::detail {

namespace {

// Script values of the answers sent last, for the context they were made in. Most answers are
// one of a few texts ("onull", "otrue", a name), and making and freeing a script value costs
// more than the rest of a command's work together; sending the same value again is as good.
// Main thread only.
class ReplyValues {
 public:
  // A value that stays valid until the next call.
  JSCValue* get(JSCContext* context, const std::string& text) {
    if (context != context_.get()) {
      entries_.clear();
      context_ = GObjectPtr<JSCContext>(JSC_CONTEXT(g_object_ref(context)));
    }
    for (Entry& entry : entries_) {
      if (entry.text == text) return entry.value.get();
    }
    // From bytes, so that a NUL inside a failure text does not cut it short.
    GBytes* bytes = g_bytes_new(text.data(), text.size());
    GObjectPtr<JSCValue> value(jsc_value_new_string_from_bytes(context, bytes));
    g_bytes_unref(bytes);
    if (text.size() > max_kept_size) {
      last_ = std::move(value);
      return last_.get();
    }
    if (entries_.size() == max_kept) entries_.erase(entries_.begin());
    entries_.push_back(Entry{text, std::move(value)});
    return entries_.back().value.get();
  }

 private:
  static constexpr std::size_t max_kept = 8;
  static constexpr std::size_t max_kept_size = 64;
  struct Entry {
    std::string text;
    GObjectPtr<JSCValue> value;
  };
  GObjectPtr<JSCContext> context_;
  std::vector<Entry> entries_;
  GObjectPtr<JSCValue> last_;  // an answer too long to keep, until the next one
};

JSCValue* reply_value(JSCContext* context, const std::string& text) {
  // Never destroyed: script values must not be freed after the engine has gone at exit.
  static ReplyValues* const values = new ReplyValues;
  return values->get(context, text);
}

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
    webkit_script_message_reply_return_value(reply_, reply_value(context_, text));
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
