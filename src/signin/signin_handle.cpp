#include "tovel/signin_shell/signin_handle.h"

#include <tovel/signin/device_dir.h>
#include <tovel/signin/http_client.h>
#include <tovel/signin/vault.h>

namespace tovel::signin_shell {

tovel::signin::SharedSignin make_signin_handle(std::filesystem::path directory) {
  return tovel::signin::SharedSignin{
      .target = tovel::signin::vault_target(),
      .directory = std::move(directory),
      .lock_timeout = device_lock_timeout,
      .client = tovel::signin::signin_http_client(),
  };
}

tovel::signin::SharedSignin make_signin_handle() {
  return make_signin_handle(tovel::signin::signin_dir());
}

}  // namespace tovel::signin_shell
