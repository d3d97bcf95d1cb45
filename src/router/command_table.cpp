#include "command_table.h"

#include <algorithm>
#include <array>

#include "gate_and_ready.h"
#include "speech_commands.h"

namespace tovel {

namespace {

// Bodies that come with later work stay null here until they exist, so that no stand-in ever
// answers for them.
constexpr std::array<CommandEntry, 17> table{{
    {"tts_stop", Runs::sync, tts_stop_command},
    {"tts_speak", Runs::sync, tts_speak_command},
    {"tts_available", Runs::sync, tts_available_command},
    {"tovel_gate_open", Runs::sync, tovel_gate_open},
    {"tovel_gate_show", Runs::sync, tovel_gate_open},
    {"tovel_app_ready", Runs::sync, tovel_app_ready},
    {"tovel_window_ctl", Runs::async, nullptr},
    {"tovel_open_window", Runs::async, nullptr},
    {"tovel_open_app_window", Runs::sync, nullptr},
    {"tovel_signin_state", Runs::sync, nullptr},
    {"tovel_signin_mint", Runs::async, nullptr},
    {"tovel_signin_share", Runs::async, nullptr},
    {"tovel_signin_forget", Runs::async, nullptr},
    {"tovel_signin_forget_here", Runs::async, nullptr},
    {"tovel_update_begin", Runs::sync, nullptr},
    {"tovel_update_chunk", Runs::sync, nullptr},
    {"tovel_update_install", Runs::sync, nullptr},
}};

}  // namespace

std::span<const CommandEntry> command_table() { return table; }

const CommandEntry* find_command(std::string_view name) {
  const auto it = std::ranges::find(table, name, &CommandEntry::name);
  return it == table.end() ? nullptr : &*it;
}

}  // namespace tovel
