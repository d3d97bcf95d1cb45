#pragma once

#include <curl/curl.h>

namespace tovel::signin {

// The libcurl functions the transport calls, found in the library once it has been opened.
//
// libcurl is opened when the first request is about to be sent, not linked: with the TLS, SSH,
// LDAP and Kerberos libraries it pulls in, loading it costs a program about 15 ms before its
// main function runs, and most runs send their first sign-in request long after start-up, if at
// all.
struct CurlLibrary {
  decltype(&::curl_easy_init) easy_init;
  decltype(&::curl_easy_cleanup) easy_cleanup;
  decltype(&::curl_easy_reset) easy_reset;
  decltype(&::curl_easy_setopt) easy_setopt;
  decltype(&::curl_easy_getinfo) easy_getinfo;
  decltype(&::curl_multi_init) multi_init;
  decltype(&::curl_multi_cleanup) multi_cleanup;
  decltype(&::curl_multi_add_handle) multi_add_handle;
  decltype(&::curl_multi_remove_handle) multi_remove_handle;
  decltype(&::curl_multi_perform) multi_perform;
  decltype(&::curl_multi_poll) multi_poll;
  decltype(&::curl_multi_info_read) multi_info_read;
  decltype(&::curl_slist_append) slist_append;
  decltype(&::curl_slist_free_all) slist_free_all;
};

// libcurl, opened and globally initialised on the first call (safe from any thread) and kept
// for the rest of the process; nullptr when it cannot be opened or lacks a function, and then
// no request can be sent.
[[nodiscard]] const CurlLibrary* curl_library();

}  // namespace tovel::signin
