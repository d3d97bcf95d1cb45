#include "app_main.h"

#include <cstdio>
#include <string>
#include <vector>

#include <tovel/config/app_context.h>
#include <tovel/framework/app.h>
#include <tovel/framework/invoke.h>
#include <tovel/router/invoke_handler.h>
#include <tovel/signin_shell/cli_modes.h>
#include <tovel/startup/env.h>
#include <tovel/startup/start_address.h>
#include <tovel/startup/webkit_switches.h>
#include <tovel/startup/window_title.h>

#include "app_setup.h"
#include "context_thread.h"

namespace tovel {
namespace {

constexpr int fatal_exit_code = 101;

int fatal(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  return fatal_exit_code;
}

}  // namespace

int app_main(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  // The command-line sign-in modes are looked for here, before anything else changes.
  signin_shell::exit_if_cli_mode(args);

  if (auto set = set_webkit_switches(); !set) return fatal(set.error());

  // Fixed once and kept for the whole run: the setup hook and everything it starts refer to it.
  static const std::string start_address = choose_start_address(args);
  std::string title = title_for_locale(process_env());

  auto context = build_app_context(config::embedded_asset_table());
  if (!context) {
    if (context.error().kind == ContextThreadError::not_started) {
      return fatal("unable to create thread with 8MiB stack: " + context.error().text);
    }
    return fatal("the generated application context failed during creation");
  }

  framework::CommandHandler handler = invoke_handler;
  auto setup = [title = std::move(title)](framework::AppHandle app) mutable {
    return app_setup(app, std::move(title), start_address);
  };
  auto ran = framework::run_app(*std::move(context), std::move(handler), std::move(setup));
  if (!ran)
    return fatal("error while running tovel desktop shell: " +
                 framework::framework_error_text(ran.error()));
  return *ran;
}

}  // namespace tovel
