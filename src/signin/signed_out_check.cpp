#include "tovel/signin_shell/signed_out_check.h"

#include <tovel/signin_shell/last_signed_out_seen.h>
#include <tovel/signin_shell/signin_log.h>

namespace tovel::signin_shell {

bool act_on_signout_marker(std::int64_t marker, const MainViewOps& view,
                           std::string_view start_address) {
  if (marker > last_signed_out_seen.load()) {
    // Exchanged before acting, so a start address that cannot be loaded does not make every
    // later tick clear the page again for the same sign-out.
    last_signed_out_seen.exchange(marker);
    signin_log("signed out elsewhere: clearing this app's cookies and showing the sign-in wall");
    view.clear_browsing_data();
    switch (view.navigate(start_address)) {
      case Navigation::accepted:
        return true;
      case Navigation::refused:
        return false;
      case Navigation::bad_address:
        break;
    }
  }
  return view.still_open();
}

}  // namespace tovel::signin_shell
