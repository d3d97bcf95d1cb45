/*
 * Keeps listeners, a queue of rendered events and one parked resolver for each page, and passes
 * emitted events to the pages that listen. emit answers an armed waiter at once or else queues the
 * item; wait takes the whole queue or parks its resolver. The page table is touched only under
 * mutex_, and answers gathered there go out through deliver after unlocking.
 */
#include "tovel/framework/event_hub.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <utility>

#include <tovel/framework/invoke_response.h>

namespace tovel::framework {

namespace {

bool is_event_name_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '/' || c == ':' || c == '_';
}

// The items are JSON text already, so they are joined without escaping: x and y give [x,y].
std::string render_batch(const std::vector<std::string>& items) {
  std::string batch = "[";
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i != 0) batch.push_back(',');
    batch.append(items[i]);
  }
  batch.push_back(']');
  return batch;
}

// Answers collected under the lock are delivered after it is released, so that a sink that
// answers at once never runs while the hub is locked.
struct PendingAnswer {
  Resolver resolver;
  InvokeResult result;
};

void deliver(std::vector<PendingAnswer>& answers) {
  for (auto& a : answers) {
    resolve_invoke(std::move(a.resolver), std::move(a.result));
  }
}

}  // namespace

bool is_valid_event_name(std::string_view name) {
  return !name.empty() && std::ranges::all_of(name, is_event_name_char);
}

std::string bad_event_name_text(std::string_view name) {
  std::string text = "event: invalid event name ";
  // Dumping as JSON quotes and escapes the rejected name; replacing bad UTF-8 keeps dump from
  // throwing on it.
  text.append(nlohmann::json(std::string(name))
                  .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  return text;
}

std::expected<void, std::string> EventHub::listen(PageId page, std::string_view event,
                                                  std::uint64_t id) {
  if (!is_valid_event_name(event)) {
    return std::unexpected(bad_event_name_text(event));
  }
  std::lock_guard lock(mutex_);
  Page& p = pages_[page];
  // The limit stops new ids only. A full page can still register a known id again, which replaces
  // its event name.
  if (!p.listeners.contains(id) && p.listeners.size() >= max_listeners_per_page) {
    return std::unexpected(std::string("event: too many listeners"));
  }
  p.listeners.insert_or_assign(id, std::string(event));
  return {};
}

void EventHub::unlisten(PageId page, std::uint64_t id) {
  std::vector<PendingAnswer> answers;
  {
    std::lock_guard lock(mutex_);
    const auto it = pages_.find(page);
    if (it == pages_.end()) return;
    it->second.listeners.erase(id);
    // With the last listener gone, a parked wait is ended with an empty batch instead of being
    // left open.
    if (it->second.listeners.empty() && it->second.waiter.armed()) {
      answers.push_back(
          {std::move(it->second.waiter), invoke_response_json(nlohmann::json::array())});
    }
  }
  deliver(answers);
}

void EventHub::wait(PageId page, Resolver waiter) {
  std::vector<PendingAnswer> answers;
  {
    std::lock_guard lock(mutex_);
    Page& p = pages_[page];
    // A page has one waiter at a time: the newer wait takes over and the older one fails with
    // wait_replaced_text.
    if (p.waiter.armed()) {
      answers.push_back({std::move(p.waiter), std::unexpected(std::string(wait_replaced_text))});
    }
    if (!p.queued.empty()) {
      answers.push_back({std::move(waiter), InvokeBody{render_batch(p.queued)}});
      p.queued.clear();
    } else {
      p.waiter = std::move(waiter);
    }
  }
  deliver(answers);
}

void EventHub::forget_page(PageId page) {
  std::vector<PendingAnswer> answers;
  {
    std::lock_guard lock(mutex_);
    const auto it = pages_.find(page);
    if (it == pages_.end()) return;
    // Moved out before the erase, so that the waiter gets page_left_text after unlocking and is
    // not destroyed with the entry.
    if (it->second.waiter.armed()) {
      answers.push_back(
          {std::move(it->second.waiter), std::unexpected(std::string(page_left_text))});
    }
    pages_.erase(it);
  }
  deliver(answers);
}

// payload_json is pasted in as it stands, so it must be valid JSON. The filter runs while mutex_
// is held, and only for listening pages.
void EventHub::emit(std::string_view event, std::string_view payload_json,
                    const std::function<bool(PageId)>& to) {
  std::string item = "{\"event\":";
  item.append(nlohmann::json(std::string(event)).dump());
  item.append(",\"payload\":").append(payload_json).append("}");

  std::vector<PendingAnswer> answers;
  {
    std::lock_guard lock(mutex_);
    for (auto& [id, page] : pages_) {
      const bool listens = std::ranges::any_of(
          page.listeners, [&](const auto& listener) { return listener.second == event; });
      if (!listens || !to(id)) continue;
      if (page.waiter.armed()) {
        answers.push_back({std::move(page.waiter), InvokeBody{"[" + item + "]"}});
        continue;
      }
      // A full queue loses its oldest event: with a limit of 3, a, b, c followed by d leaves b, c,
      // d.
      if (page.queued.size() >= max_queued_per_page) {
        page.queued.erase(page.queued.begin());
      }
      page.queued.push_back(item);
    }
  }
  deliver(answers);
}

std::size_t EventHub::listener_count(PageId page) const {
  std::lock_guard lock(mutex_);
  const auto it = pages_.find(page);
  return it == pages_.end() ? 0 : it->second.listeners.size();
}

}  // namespace tovel::framework
