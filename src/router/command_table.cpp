#include "tovel/router/command_table.h"

#include <algorithm>
#include <array>

#include <tovel/own_page/gate_and_ready.h>
#include <tovel/signin_shell/signin_commands.h>

#include "speech_routes.h"
#include "update_routes.h"
#include "window_routes.h"

namespace tovel {

namespace {

constexpr std::array<CommandEntry, 17> table{{
    {"tts_stop", Runs::sync, tts_stop_command},
    {"tts_speak", Runs::sync, tts_speak_command},
    {"tts_available", Runs::sync, tts_available_command},
    {"tovel_gate_open", Runs::sync, tovel_gate_open},
    {"tovel_gate_show", Runs::sync, tovel_gate_open},
    {"tovel_app_ready", Runs::sync, tovel_app_ready},
    {"tovel_window_ctl", Runs::async, tovel_window_ctl},
    {"tovel_open_window", Runs::async, tovel_open_window},
    {"tovel_open_app_window", Runs::sync, tovel_open_app_window},
    {"tovel_signin_state", Runs::sync, signin_shell::signin_state_command},
    {"tovel_signin_mint", Runs::async, signin_shell::signin_mint_command},
    {"tovel_signin_share", Runs::async, signin_shell::signin_share_command},
    {"tovel_signin_forget", Runs::async, signin_shell::signin_forget_command},
    {"tovel_signin_forget_here", Runs::async, signin_shell::signin_forget_here_command},
    {"tovel_update_begin", Runs::sync, tovel_update_begin},
    {"tovel_update_chunk", Runs::sync, tovel_update_chunk},
    {"tovel_update_install", Runs::sync, tovel_update_install},
}};

}  // namespace

std::span<const CommandEntry> command_table() { return table; }

const CommandEntry* find_command(std::string_view name) {
  const auto it = std::ranges::find(table, name, &CommandEntry::name);
  return it == table.end() ? nullptr : &*it;
}

}  // namespace tovel
