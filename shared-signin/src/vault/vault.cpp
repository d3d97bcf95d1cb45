#include "tovel/signin/vault.h"

#include <vector>

#include "text/text.h"
#include "vault/glib_ptr.h"

namespace tovel::signin {

namespace {

using vault::ErrorSlot;
using vault::GCharPtr;
using vault::GObjectPtr;
using vault::HashTablePtr;
using vault::SecretValuePtr;

// Who wrote an item; nothing reads these back.
constexpr char client_name[] = "tovel-shared-signin";
constexpr char client_version[] = "0.1.0";
constexpr char entry_kind[] = "default";

constexpr char no_answer[] = "the secret service gave no answer";

// One operation's own service proxy (and session, once a secret crosses). secret_service_open_sync,
// unlike secret_service_get_sync, shares no proxy with earlier operations, so
// a service that restarted or went away is seen afresh every time.
struct Entry {
  GObjectPtr<SecretService> service;
};

std::expected<Entry, std::string> open_vault_entry() {
  ErrorSlot error;
  // The session uses the DH/AES algorithm whenever libsecret is built with
  // crypto (Debian's is), so secrets cross the bus encrypted.
  GObjectPtr<SecretService> service(secret_service_open_sync(
      SECRET_TYPE_SERVICE, nullptr, SECRET_SERVICE_NONE, nullptr, error.out()));
  if (!service) return std::unexpected(error.text(no_answer));
  return Entry{std::move(service)};
}

HashTablePtr attributes(std::initializer_list<std::pair<const char*, std::string_view>> pairs) {
  HashTablePtr table(g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free));
  for (const auto& [key, value] : pairs) {
    g_hash_table_insert(table.get(), g_strdup(key), g_strndup(value.data(), value.size()));
  }
  return table;
}

using Items = std::vector<GObjectPtr<SecretItem>>;

std::expected<Items, std::string> search(SecretService* service, GHashTable* wanted) {
  ErrorSlot error;
  // ALL: a single match would hide an ambiguous entry. UNLOCK: the service may
  // ask the user to unlock a locked item before it can be read or changed. The
  // secret is loaded only for the one item that is read (vault_read).
  const auto flags = static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_UNLOCK);
  GList* found = secret_service_search_sync(service, nullptr, wanted, flags, nullptr, error.out());
  if (found == nullptr && error.set()) return std::unexpected(error.text(no_answer));
  Items items;
  for (GList* node = found; node != nullptr; node = node->next) {
    items.emplace_back(static_cast<SecretItem*>(node->data));
  }
  g_list_free(found);
  return items;
}

bool has_attribute(SecretItem* item, const char* name) {
  HashTablePtr attrs(secret_item_get_attributes(item));
  return attrs && g_hash_table_contains(attrs.get(), name);
}

// The lookup rule: the full attribute set first; only when that finds nothing,
// items written without a "target" (an item with another target is not ours).
std::expected<Items, std::string> find_items(const Entry& entry, const VaultTarget& target) {
  auto full =
      attributes({{"target", entry_kind}, {"service", target.service}, {"username", target.user}});
  auto items = search(entry.service.get(), full.get());
  if (!items || !items->empty()) return items;
  auto partial = attributes({{"service", target.service}, {"username", target.user}});
  items = search(entry.service.get(), partial.get());
  if (!items) return items;
  std::erase_if(*items, [](const auto& item) { return has_attribute(item.get(), "target"); });
  return items;
}

// Exactly one item, none, or a failure for several or for one still locked.
std::expected<SecretItem*, std::string> single_item(const Items& items) {
  if (items.empty()) return nullptr;
  if (items.size() > 1) return std::unexpected("ambiguous secret-store entry: more than one item");
  SecretItem* item = items.front().get();
  if (secret_item_get_locked(item)) return std::unexpected("the secret-store item is locked");
  return item;
}

SecretValuePtr text_value(std::string_view text) {
  return SecretValuePtr(
      secret_value_new(text.data(), static_cast<gssize>(text.size()), "text/plain"));
}

std::string item_label(const VaultTarget& target) {
  return target.user + "@" + target.service + ":" + entry_kind + " (" + client_name + " " +
         client_version + ")";
}

std::expected<void, std::string> create_item(const Entry& entry, const VaultTarget& target,
                                             std::string_view text) {
  ErrorSlot error;
  GObjectPtr<SecretCollection> collection(
      secret_collection_for_alias_sync(entry.service.get(), SECRET_COLLECTION_DEFAULT,
                                       SECRET_COLLECTION_NONE, nullptr, error.out()));
  if (!collection) {
    return std::unexpected(error.text("the secret store has no default collection"));
  }
  auto attrs = attributes({{"service", target.service},
                           {"username", target.user},
                           {"target", entry_kind},
                           {"application", client_name}});
  const auto value = text_value(text);
  GObjectPtr<SecretItem> item(
      secret_item_create_sync(collection.get(), nullptr, attrs.get(), item_label(target).c_str(),
                              value.get(), SECRET_ITEM_CREATE_NONE, nullptr, error.out()));
  if (!item) return std::unexpected(error.text(no_answer));
  return {};
}

// The entry's one item (none when there is no item), found through a fresh
// connection that the caller keeps for changing it.
struct FoundEntry {
  Entry entry;
  Items items;  // owns the item
  SecretItem* item;
};

std::expected<FoundEntry, std::string> find_entry(const VaultTarget& target) {
  auto entry = open_vault_entry();
  if (!entry) return std::unexpected(std::move(entry.error()));
  auto items = find_items(*entry, target);
  if (!items) return std::unexpected(std::move(items.error()));
  const auto item = single_item(*items);
  if (!item) return std::unexpected(item.error());
  return FoundEntry{std::move(*entry), std::move(*items), *item};
}

}  // namespace

VaultTarget vault_target(std::string_view service) {
  return VaultTarget{std::string(service), "shared"};
}

std::expected<void, std::string> vault_store(const VaultTarget& target, std::string_view text) {
  auto found = find_entry(target);
  if (!found) return std::unexpected(std::move(found.error()));
  if (found->item == nullptr) return create_item(found->entry, target, text);
  ErrorSlot error;
  const auto value = text_value(text);
  if (!secret_item_set_secret_sync(found->item, value.get(), nullptr, error.out())) {
    return std::unexpected(error.text(no_answer));
  }
  return {};
}

std::expected<std::optional<std::string>, std::string> vault_read(const VaultTarget& target) {
  auto found = find_entry(target);
  if (!found) return std::unexpected(std::move(found.error()));
  if (found->item == nullptr) return std::optional<std::string>{};
  ErrorSlot error;
  if (!secret_item_load_secret_sync(found->item, nullptr, error.out())) {
    return std::unexpected(error.text(no_answer));
  }
  // An item that stayed locked through the unlock comes back without its secret.
  SecretValuePtr value(secret_item_get_secret(found->item));
  if (!value) return std::unexpected("cannot read the secret of a locked item");
  gsize length = 0;
  const gchar* bytes = secret_value_get(value.get(), &length);
  std::string text(bytes == nullptr ? "" : bytes, bytes == nullptr ? 0 : length);
  if (!text::is_utf8(text)) return std::unexpected("the stored secret is not UTF-8 text");
  return text;
}

std::expected<void, std::string> vault_delete(const VaultTarget& target) {
  auto found = find_entry(target);
  if (!found) return std::unexpected(std::move(found.error()));
  if (found->item == nullptr) return {};
  ErrorSlot error;
  if (!secret_item_delete_sync(found->item, nullptr, error.out())) {
    return std::unexpected(error.text(no_answer));
  }
  return {};
}

}  // namespace tovel::signin
