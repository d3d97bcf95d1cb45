#pragma once

#include <glib-object.h>
#include <libsecret/secret.h>

#include <memory>
#include <string>

// Ownership of the GLib and libsecret values the store code handles, so that
// every early return releases them.
namespace tovel::signin::vault {

struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

struct GErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};
using GErrorPtr = std::unique_ptr<GError, GErrorFree>;

struct HashTableUnref {
  void operator()(GHashTable* table) const { g_hash_table_unref(table); }
};
using HashTablePtr = std::unique_ptr<GHashTable, HashTableUnref>;

struct SecretValueUnref {
  void operator()(SecretValue* value) const { secret_value_unref(value); }
};
using SecretValuePtr = std::unique_ptr<SecretValue, SecretValueUnref>;

struct GFree {
  void operator()(gpointer memory) const { g_free(memory); }
};
using GCharPtr = std::unique_ptr<gchar, GFree>;

// A GError out-parameter that frees whatever the callee put there.
class ErrorSlot {
 public:
  ErrorSlot() = default;
  ErrorSlot(const ErrorSlot&) = delete;
  ErrorSlot& operator=(const ErrorSlot&) = delete;
  ~ErrorSlot() {
    if (error_ != nullptr) g_error_free(error_);
  }
  GError** out() { return &error_; }
  // The callee's message, or `fallback` when it failed without saying why
  // (libsecret does this when the service vanishes mid-call).
  [[nodiscard]] std::string text(const char* fallback) const {
    return error_ != nullptr && error_->message != nullptr ? std::string(error_->message)
                                                           : std::string(fallback);
  }
  [[nodiscard]] bool set() const { return error_ != nullptr; }

 private:
  GError* error_ = nullptr;
};

}  // namespace tovel::signin::vault
