/*
 * Reads script strings in two ways: ScriptText converts a whole one to UTF-8 bytes and lends a
 * view of them, while ScriptOpeningReader has the script engine cut a long one first, so that only
 * its opening needs converting. The reader keeps its cutting function between calls, tied to one
 * script context.
 */
#include "script_text.h"

namespace tovel::framework::detail {

ScriptText::ScriptText(JSCValue* string) : bytes_(jsc_value_to_string_as_bytes(string)) {}

ScriptText::~ScriptText() {
  if (bytes_ != nullptr) g_bytes_unref(bytes_);
}

// The view points into bytes_, so it must not outlive this object; empty bytes may have no data
// pointer and give an empty view.
std::string_view ScriptText::view() const {
  if (bytes_ == nullptr) return {};
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(bytes_, &size));
  return data != nullptr ? std::string_view(data, size) : std::string_view();
}

// With `count` 16 and `whole_up_to` 64, a string of 40 characters comes back whole and one of 100
// as its first 16.
GObjectPtr<JSCValue> ScriptOpeningReader::opening(JSCValue* string, std::size_t count,
                                                  std::size_t whole_up_to) {
  if (!jsc_value_is_string(string)) return {};
  JSCContext* context = jsc_value_get_context(string);
  if (context != context_.get()) {
    // The old function is released while the context it belongs to is still held.
    cut_ = GObjectPtr<JSCValue>();
    context_ = GObjectPtr<JSCContext>(JSC_CONTEXT(g_object_ref(context)));
    // Runs in the native side's own script context, which no page can reach or change.
    cut_ = GObjectPtr<JSCValue>(jsc_context_evaluate(
        context, "(function (s, n, whole) { return s.length <= whole ? s : s.slice(0, n); })", -1));
  }
  // A script that throws still yields a value, so the type is checked, not only the pointer.
  if (!cut_ || !jsc_value_is_function(cut_.get())) return {};
  GObjectPtr<JSCValue> cut(jsc_value_function_call(cut_.get(), JSC_TYPE_VALUE, string, G_TYPE_UINT,
                                                   static_cast<guint>(count), G_TYPE_UINT,
                                                   static_cast<guint>(whole_up_to), G_TYPE_NONE));
  if (!cut || !jsc_value_is_string(cut.get())) return {};
  return cut;
}

}  // namespace tovel::framework::detail
