// A Resolver whose answer goes back through a WebKit script-message reply.
#pragma once

#include <webkit2/webkit2.h>

#include <tovel/framework/resolver.h>

namespace tovel::framework::detail {

// Takes its own references to the reply and to the context of the message's value. The answer
// may come from any thread: it is delivered on the main thread, directly when already there.
[[nodiscard]] Resolver script_reply_resolver(WebKitScriptMessageReply* reply, JSCContext* context);

}  // namespace tovel::framework::detail
