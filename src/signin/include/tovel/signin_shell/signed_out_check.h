#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace tovel::signin_shell {

// How a request to load an address into the main web view went.
enum class Navigation {
  accepted,     // the framework took the request
  refused,      // the web view is gone or the event loop refused it
  bad_address,  // the address does not parse, so nothing was asked
};

// The three things the signed-out check needs from the main web view. The glue fills them with
// the framework's operations; keeping them apart leaves the decision free of GTK.
struct MainViewOps {
  std::function<void()> clear_browsing_data;  // failures do not matter: the load follows anyway
  std::function<Navigation(std::string_view address)> navigate;
  std::function<bool()> still_open;  // whether the web view still answers an address request
};

// Signs the main page out when `marker` is newer than anything this process has seen: clears the
// page's data and loads `start_address`. Returns whether watching should go on (false once the
// web view is gone or refuses requests).
[[nodiscard]] bool act_on_signout_marker(std::int64_t marker, const MainViewOps& view,
                                         std::string_view start_address);

}  // namespace tovel::signin_shell
