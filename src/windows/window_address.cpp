/*
 * Decides whether a window command may use an address: it must parse, use https and have the same
 * host as the panel address. Both window commands come through here, and the command value affects
 * only the wording of a refusal, not the decision.
 */
#include "tovel/windows/window_address.h"

#include <tovel/build_settings.h>

namespace tovel::windows {
namespace {

enum class Refusal {
  no_panel_address,
  bad_address,
  foreign_host,
};

// tovel_open_window names itself in every message; tovel_open_app_window only
// where its panel address is missing.
std::unexpected<std::string> refuse(AddressCommand command, Refusal refusal) {
  const bool window = command == AddressCommand::open_window;
  switch (refusal) {
    case Refusal::no_panel_address:
      return std::unexpected(std::string(window ? "tovel_open_window: no panel address"
                                                : "tovel_open_app_window: no panel address"));
    case Refusal::bad_address:
      return std::unexpected(
          std::string(window ? "tovel_open_window: bad address" : "bad address"));
    case Refusal::foreign_host:
      // Leaves the switch for the return below it, so that every path through the function yields
      // a message.
      break;
  }
  return std::unexpected(
      std::string(window ? "tovel_open_window: foreign host refused" : "foreign host refused"));
}

}  // namespace

std::expected<url::Url, std::string> check_window_address(AddressCommand command,
                                                          std::string_view address) {
  // Supplies the panel address fixed at build time; the overload below takes it as a parameter and
  // does the work.
  return check_window_address(command, address, build::panel_url);
}

std::expected<url::Url, std::string> check_window_address(AddressCommand command,
                                                          std::string_view address,
                                                          std::string_view panel_address) {
  const auto panel = url::parse_url(panel_address);
  // The panel is examined before the caller's address, so when both fail to parse the missing
  // panel is what gets reported.
  if (!panel) return refuse(command, Refusal::no_panel_address);
  auto parsed = url::parse_url(address);
  if (!parsed) return refuse(command, Refusal::bad_address);
  const auto panel_host = url::url_host(*panel);
  const auto host = url::url_host(*parsed);
  // Both hosts are tested for presence before they are dereferenced, so two addresses without a
  // host don't count as a match. Path and query play no part: another page on the panel's host
  // passes, while plain http to that host is refused.
  if (parsed->scheme() != "https" || !host || !panel_host || *host != *panel_host) {
    return refuse(command, Refusal::foreign_host);
  }
  return std::move(*parsed);
}

}  // namespace tovel::windows
