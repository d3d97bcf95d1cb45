// Reading the strings that pages post, from the script values WebKit hands over.
#pragma once

#include <jsc/jsc.h>

#include <cstddef>
#include <string_view>

#include "gobject_ptr.h"

namespace tovel::framework::detail {

// The UTF-8 form of a script string, viewed where WebKit wrote it: a message may be many
// megabytes, and a copy would be one more of them.
class ScriptText {
 public:
  explicit ScriptText(JSCValue* string);
  ScriptText(const ScriptText&) = delete;
  ScriptText& operator=(const ScriptText&) = delete;
  ~ScriptText();

  [[nodiscard]] std::string_view view() const;

 private:
  GBytes* bytes_;
};

// The first characters of a script string, without converting the rest of it: what a frame
// posts is judged by its opening before the shell spends anything on the whole. Main thread
// only, like every value it reads.
class ScriptPrefixReader {
 public:
  // The first `count` characters of `string` (fewer when it is shorter); no value when `string`
  // is not a string or the engine fails.
  [[nodiscard]] GObjectPtr<JSCValue> prefix(JSCValue* string, std::size_t count);

 private:
  // The slicing function lives in the context of the values it reads; WebKit may hand over
  // values in a new context, and then it is made anew there.
  GObjectPtr<JSCContext> context_;
  GObjectPtr<JSCValue> slice_;
};

}  // namespace tovel::framework::detail
