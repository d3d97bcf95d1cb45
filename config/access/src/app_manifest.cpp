#include <array>

#include <tovel/config/access_tables.h>

#include "access_parts.h"

namespace tovel::config::access_parts {

namespace {

// Every command a page of this application may call by its plain name. The three "pimo_"
// commands are granted but have no handler in this shell.
constexpr std::array<std::string_view, 20> commands = {
    "pimo_devtools",
    "pimo_private_window",
    "pimo_set_options",
    "tovel_app_ready",
    "tovel_gate_open",
    "tovel_gate_show",
    "tovel_open_app_window",
    "tovel_open_window",
    "tovel_signin_forget",
    "tovel_signin_forget_here",
    "tovel_signin_mint",
    "tovel_signin_share",
    "tovel_signin_state",
    "tovel_update_begin",
    "tovel_update_chunk",
    "tovel_update_install",
    "tovel_window_ctl",
    "tts_available",
    "tts_speak",
    "tts_stop",
};

}  // namespace

std::span<const std::string_view> app_commands() { return commands; }

void add_app_manifest(framework::OrderedMap<framework::AccessManifest>& manifests) {
  (void)manifests.insert(std::string(app_manifest_key),
                         {.default_set = std::nullopt,
                          .permissions = command_permissions(commands),
                          .further_sets = {},
                          .global_scope_schema = std::nullopt});
}

}  // namespace tovel::config::access_parts
