/*
 * Loads libcurl at run time and hands out one process-wide table of its functions. The first
 * curl_library call opens the library, looks up each function by name and runs the global
 * initialisation; later calls return the same table.
 */
#include "net/curl_library.h"

#include <dlfcn.h>

#include <optional>

namespace tovel::signin {

namespace {

// The name libcurl's binary interface has had since 2006; the headers we build against are of
// the same interface.
constexpr char curl_soname[] = "libcurl.so.4";

template <class Function>
bool find(void* handle, const char* name, Function& out) {
  // The type is deduced from the variable passed as out, so the compiler cannot check that the
  // name belongs to it; a wrong pair would be called through a mismatched signature.
  out = reinterpret_cast<Function>(::dlsym(handle, name));
  return out != nullptr;
}

std::optional<CurlLibrary> open_curl() {
  // Kept open for the rest of the process: handles made with it may live until exit.
  void* handle = ::dlopen(curl_soname, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return std::nullopt;
  CurlLibrary curl{};
  decltype(&::curl_global_init) global_init = nullptr;
  const bool complete = find(handle, "curl_global_init", global_init) &&
                        find(handle, "curl_easy_init", curl.easy_init) &&
                        find(handle, "curl_easy_cleanup", curl.easy_cleanup) &&
                        find(handle, "curl_easy_reset", curl.easy_reset) &&
                        find(handle, "curl_easy_setopt", curl.easy_setopt) &&
                        find(handle, "curl_easy_getinfo", curl.easy_getinfo) &&
                        find(handle, "curl_multi_init", curl.multi_init) &&
                        find(handle, "curl_multi_cleanup", curl.multi_cleanup) &&
                        find(handle, "curl_multi_add_handle", curl.multi_add_handle) &&
                        find(handle, "curl_multi_remove_handle", curl.multi_remove_handle) &&
                        find(handle, "curl_multi_perform", curl.multi_perform) &&
                        find(handle, "curl_multi_poll", curl.multi_poll) &&
                        find(handle, "curl_multi_info_read", curl.multi_info_read) &&
                        find(handle, "curl_slist_append", curl.slist_append) &&
                        find(handle, "curl_slist_free_all", curl.slist_free_all);
  // Global initialisation has to succeed before any handle is made, so the table is not given out
  // without it.
  if (!complete || global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return std::nullopt;
  return curl;
}

}  // namespace

const CurlLibrary* curl_library() {
  // A local static is initialised once even when threads race. A failure is kept as well: after
  // it, later calls return nullptr without another attempt.
  static const std::optional<CurlLibrary> curl = open_curl();
  return curl ? &*curl : nullptr;
}

}  // namespace tovel::signin
