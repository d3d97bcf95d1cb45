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

// The opening of a script string, without converting the rest of a long one: what a frame posts
// is judged by its opening before the shell spends anything on the whole. Main thread only, like
// every value it reads.
class ScriptOpeningReader {
 public:
  // `string` itself when it has at most `whole_up_to` characters, so that a short one is
  // converted once; else its first `count` characters. No value when `string` is not a string
  // or the engine fails.
  [[nodiscard]] GObjectPtr<JSCValue> opening(JSCValue* string, std::size_t count,
                                             std::size_t whole_up_to);

 private:
  // The cutting function lives in the context of the values it reads; WebKit may hand over
  // values in a new context, and then it is made anew there.
  GObjectPtr<JSCContext> context_;
  GObjectPtr<JSCValue> cut_;
};

}  // namespace tovel::framework::detail
