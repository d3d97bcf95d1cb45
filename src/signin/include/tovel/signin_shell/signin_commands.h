#pragma once

#include <tovel/framework/invoke_fwd.h>

namespace tovel::signin_shell {

// The page's five sign-in commands, as bodies for the command router. Each takes the call and
// answers it exactly once. The state command is synchronous (main thread, one secret-store
// read); the other four run as tasks on the runtime's workers and leave every blocking step
// (HTTPS, the secret store, the device lock) to the blocking pool.

// tovel_signin_state: {"signed_in": bool}; "no" unless called by the application's own page.
void signin_state_command(tovel::framework::Invoke call);

// tovel_signin_mint (argument "access"): shares the page's sign-in as the device's record.
void signin_mint_command(tovel::framework::Invoke call);

// tovel_signin_share (argument "ticket"): adopts a ticket the page was handed.
void signin_share_command(tovel::framework::Invoke call);

// tovel_signin_forget: signs the device out everywhere. The capability tables alone decide who
// may call it; the page is left alone, the watcher signs it out at its next check.
void signin_forget_command(tovel::framework::Invoke call);

// tovel_signin_forget_here: the same, then clears the calling page's data and loads the built-in
// panel address in it.
void signin_forget_here_command(tovel::framework::Invoke call);

}  // namespace tovel::signin_shell
