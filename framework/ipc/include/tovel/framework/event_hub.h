// Events from the native side to pages. A page registers listeners by event name, and its
// page-side interface keeps one "wait for events" message open; the hub answers that message
// with the events that are due, or holds them until the next one arrives. Thread-safe: events
// may be emitted from any thread.
#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <tovel/framework/resolver.h>

namespace tovel::framework {

// One document shown in one web view; the framework gives a new id to every document.
using PageId = std::uint64_t;

// The framework's event-name rule: ASCII letters, digits, "-", "/", ":" and "_", at least one.
[[nodiscard]] bool is_valid_event_name(std::string_view name);

// The failure text for a name that breaks the rule.
[[nodiscard]] std::string bad_event_name_text(std::string_view name);

// Answers to a held wait that will get no events: the page's interface stops waiting.
inline constexpr std::string_view wait_replaced_text =
    "event: the wait was replaced by a newer one";
inline constexpr std::string_view page_left_text = "event: the page has left";

class EventHub {
 public:
  // Bounds on what one page can make the native side keep. Past the queue bound the oldest
  // event is dropped: a page that stops waiting must not grow this process without limit.
  static constexpr std::size_t max_listeners_per_page = 1024;
  static constexpr std::size_t max_queued_per_page = 1024;

  // Registers listener `id` of `page` for `event` (again, when the id is known already).
  [[nodiscard]] std::expected<void, std::string> listen(PageId page, std::string_view event,
                                                        std::uint64_t id);
  void unlisten(PageId page, std::uint64_t id);

  // The page waits for events: answered at once when some are queued, held otherwise. A wait
  // that was held for the page before is answered with wait_replaced_text. When the last
  // listener goes, a held wait is answered with an empty list, so the page stops waiting.
  void wait(PageId page, Resolver waiter);

  // The page's document was replaced or its web view is gone: its listeners, queue and wait go.
  void forget_page(PageId page);

  // Sends the event with its payload (a JSON text) to every page for which `to` holds and that
  // listens to the event. `to` runs under the hub's lock and must not call the hub.
  void emit(std::string_view event, std::string_view payload_json,
            const std::function<bool(PageId)>& to);

  [[nodiscard]] std::size_t listener_count(PageId page) const;

 private:
  struct Page {
    std::map<std::uint64_t, std::string> listeners;  // id -> event name
    std::vector<std::string> queued;                 // rendered items, oldest first
    Resolver waiter{nullptr};
  };

  mutable std::mutex mutex_;
  std::map<PageId, Page> pages_;
};

}  // namespace tovel::framework
