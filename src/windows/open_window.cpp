/*
 * Opens a further window on a checked address, or brings forward the one already using that label.
 * The address check comes first, so a refused address fails even when the window exists.
 */
#include "tovel/windows/open_window.h"

#include <nlohmann/json.hpp>

#include <tovel/bridge/init_scripts.h>
#include <tovel/build_settings.h>
#include <tovel/windows/further_window_rules.h>
#include <tovel/windows/window_address.h>

namespace tovel::windows {

std::expected<nlohmann::json, std::string> open_window(FurtherWindows& windows,
                                                       const OpenWindowArgs& args) {
  auto address = check_window_address(AddressCommand::open_window, args.url);
  if (!address) return std::unexpected(std::move(address.error()));

  std::string label = further_window_label(args.label);
  // Repeated calls with one label end here: the address, title and size of the later call go
  // unused. The label must still be intact at this point, as it is moved into the spec below.
  if (windows.bring_forward(label)) return nlohmann::json(nullptr);

  // The page sees the built-in panel address whatever it was opened on; the
  // check above has already parsed it once.
  const auto panel = url::parse_url(build::panel_url);
  if (!panel) return std::unexpected(std::string("tovel_open_window: no panel address"));

  // A missing title takes the default, and a missing or out-of-range width or height is settled by
  // the size rule, so neither can make the call fail.
  FurtherWindowSpec spec{
      .label = std::move(label),
      .address = std::move(*address),
      .title = std::string(args.title.value_or(default_further_window_title)),
      .size = apply_size_rule(further_window_size_rule, args.width, args.height),
      .init_script = bridge::further_window_init_script(panel->href()),
  };
  if (auto opened = windows.open(spec); !opened) return std::unexpected(std::move(opened.error()));
  return nlohmann::json(nullptr);
}

}  // namespace tovel::windows
