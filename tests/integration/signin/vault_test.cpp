// The secret-store entry against a real gnome-keyring on a private session
// bus (run through tests/fixtures/keyring.py), with secret-tool and gdbus as
// independent readers. The cases that need a bus without a Secret Service, or
// no bus at all, run in their own processes (see CMakeLists.txt).
#include "tovel/signin/vault.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <tovel/signin/shared_record.h>
#include <tovel/signin/shared_signin.h>

#include "child_process.h"

namespace tovel::signin {
namespace {

using testing::run_program;

const std::string service{tovel::build::secret_service};

std::string gdbus_call(std::vector<std::string> args) {
  std::vector<std::string> argv = {
      "gdbus", "call", "--session", "--dest", "org.freedesktop.secrets", "--object-path"};
  argv.insert(argv.end(), args.begin(), args.end());
  return run_program(argv).output;
}

// Label and secret of one item as secret-tool prints them.
struct FoundItem {
  std::string label;
  std::string secret;
};

std::vector<FoundItem> secret_tool_search() {
  const auto result = run_program({"secret-tool", "search", "--all", "service", service}, {},
                                  testing::ErrorStream::discard);
  std::vector<FoundItem> items;
  std::istringstream lines(result.output);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("[")) items.emplace_back();
    if (items.empty()) continue;
    if (line.starts_with("label = ")) items.back().label = line.substr(8);
    if (line.starts_with("secret = ")) items.back().secret = line.substr(9);
  }
  return items;
}

// The "attribute.KEY = VALUE" lines secret-tool prints for the items found;
// it writes them on standard error, so they are read apart from the rest.
std::set<std::string> secret_tool_attributes() {
  const auto result =
      run_program({"sh", "-c", "secret-tool search --all service \"$0\" 2>&1 >/dev/null", service});
  std::set<std::string> lines;
  std::istringstream in(result.output);
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("attribute.")) lines.insert(line.substr(10));
  }
  return lines;
}

// The content type the service keeps with an item's secret. A Secret Service
// session lives only as long as the connection that opened it, so this talks
// to the service over one GDBus connection of its own.
std::string content_type_over_dbus(const std::string& item_path) {
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (bus == nullptr) {
    g_clear_error(&error);
    return "(no bus)";
  }
  const auto call = [&](const char* path, const char* interface, const char* method,
                        GVariant* args) {
    return g_dbus_connection_call_sync(bus, "org.freedesktop.secrets", path, interface, method,
                                       args, nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr,
                                       &error);
  };
  std::string content_type = "(none)";
  GVariant* opened = call("/org/freedesktop/secrets", "org.freedesktop.Secret.Service",
                          "OpenSession", g_variant_new("(sv)", "plain", g_variant_new_string("")));
  if (opened != nullptr) {
    GVariant* output = nullptr;
    const char* session = nullptr;
    g_variant_get(opened, "(v&o)", &output, &session);
    GVariant* secret = call(item_path.c_str(), "org.freedesktop.Secret.Item", "GetSecret",
                            g_variant_new("(o)", session));
    if (secret != nullptr) {
      const char* type = nullptr;
      g_variant_get(secret, "((o@ay@ay&s))", nullptr, nullptr, nullptr, &type);
      content_type = type;
      g_variant_unref(secret);
    }
    g_variant_unref(output);
    g_variant_unref(opened);
  }
  g_clear_error(&error);
  g_object_unref(bus);
  return content_type;
}

// Every object path in a line of gdbus output, in order.
std::vector<std::string> quoted_paths(const std::string& text) {
  std::vector<std::string> paths;
  for (std::size_t at = text.find("'/"); at != std::string::npos; at = text.find("'/", at + 1)) {
    const auto end = text.find('\'', at + 1);
    paths.push_back(text.substr(at + 1, end - at - 1));
    at = end;
  }
  return paths;
}

// Stores an item the way another application might, with the attributes given.
void secret_tool_store(const std::vector<std::string>& attributes, const std::string& secret) {
  std::vector<std::string> argv = {"secret-tool", "store", "--label=planted"};
  argv.insert(argv.end(), attributes.begin(), attributes.end());
  ASSERT_EQ(run_program(argv, secret).status, 0);
}

// Read, store and delete all fail, each with a text of its own.
void expect_every_operation_fails(const VaultTarget& target, const std::string& text) {
  const auto read = vault_read(target);
  ASSERT_FALSE(read);
  EXPECT_FALSE(read.error().empty());
  const auto stored = vault_store(target, text);
  ASSERT_FALSE(stored);
  EXPECT_FALSE(stored.error().empty());
  const auto deleted = vault_delete(target);
  ASSERT_FALSE(deleted);
  EXPECT_FALSE(deleted.error().empty());
}

class VaultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    run_program({"secret-tool", "clear", "service", service});
    ASSERT_TRUE(secret_tool_search().empty());
  }
  void TearDown() override { run_program({"secret-tool", "clear", "service", service}); }

  VaultTarget target = vault_target();
};

TEST_F(VaultTest, TargetNamesTheSharedEntry) {
  EXPECT_EQ(target.service, "example.tovel.signin");
  EXPECT_EQ(target.user, "shared");
}

TEST_F(VaultTest, NoEntryReadsAsNoneAndDeletesFine) {
  const auto read = vault_read(target);
  ASSERT_TRUE(read) << read.error();
  EXPECT_FALSE(*read);
  EXPECT_TRUE(vault_delete(target));
}

TEST_F(VaultTest, StoreCreatesTheItemThatOtherApplicationsFind) {
  ASSERT_TRUE(vault_store(target, "first text"));
  const auto items = secret_tool_search();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items.front().label, "shared@example.tovel.signin:default (tovel-shared-signin 0.1.0)");
  EXPECT_EQ(items.front().secret, "first text");
  const std::set<std::string> want = {"service = example.tovel.signin", "username = shared",
                                      "target = default", "application = tovel-shared-signin"};
  const auto attributes = secret_tool_attributes();
  for (const auto& line : want) EXPECT_TRUE(attributes.contains(line)) << line;

  // In the default collection, as text/plain, seen over D-Bus.
  const auto alias = gdbus_call({"/org/freedesktop/secrets", "--method",
                                 "org.freedesktop.Secret.Service.ReadAlias", "default"});
  const auto collection = quoted_paths(alias).at(0);
  const auto found = quoted_paths(
      gdbus_call({"/org/freedesktop/secrets", "--method",
                  "org.freedesktop.Secret.Service.SearchItems", "{'service': '" + service + "'}"}));
  ASSERT_EQ(found.size(), 1u);
  EXPECT_TRUE(found[0].starts_with(collection + "/")) << found[0] << " not in " << collection;
  EXPECT_EQ(content_type_over_dbus(found[0]), "text/plain");

  const auto read = vault_read(target);
  ASSERT_TRUE(read && *read);
  EXPECT_EQ(**read, "first text");
}

// A monitor is in place once the bus has told it that its name is gone.
void wait_until_monitoring(testing::ChildProcess& monitor) {
  for (std::string line = monitor.read_line(); line.find("NameLost") == std::string::npos;
       line = monitor.read_line()) {
    ASSERT_FALSE(line.empty()) << "dbus-monitor ended early";
  }
}

TEST_F(VaultTest, SecretsCrossTheBusEncrypted) {
  testing::ChildProcess monitor({"dbus-monitor", "--session", "member=OpenSession"},
                                testing::ErrorStream::discard);
  ASSERT_NO_FATAL_FAILURE(wait_until_monitoring(monitor));
  ASSERT_TRUE(vault_store(target, "secret text"));
  ASSERT_TRUE(vault_read(target));
  monitor.terminate();
  const auto seen = monitor.read_all();
  EXPECT_NE(seen.find("string \"dh-ietf1024-sha256-aes128-cbc-pkcs7\""), std::string::npos) << seen;
  EXPECT_EQ(seen.find("string \"plain\""), std::string::npos) << seen;
}

// Every start-up with sharing on looks the record up, mostly to find none. Without an item no
// secret crosses the bus, so no session is opened: its key exchange would be most of the cost.
TEST_F(VaultTest, LookupsThatFindNothingOpenNoSession) {
  testing::ChildProcess monitor({"dbus-monitor", "--session", "member=OpenSession", "member=Ping"},
                                testing::ErrorStream::discard);
  ASSERT_NO_FATAL_FAILURE(wait_until_monitoring(monitor));
  const auto read = vault_read(target);
  ASSERT_TRUE(read);
  EXPECT_FALSE(*read);
  ASSERT_TRUE(vault_delete(target));
  // The bus hands the monitor messages in order: everything the lookups sent comes before this.
  run_program({"gdbus", "call", "--session", "--dest", "org.freedesktop.DBus", "--object-path",
               "/org/freedesktop/DBus", "--method", "org.freedesktop.DBus.Peer.Ping"},
              {}, testing::ErrorStream::discard);
  std::string seen;
  for (std::string line = monitor.read_line(); line.find("member=Ping") == std::string::npos;
       line = monitor.read_line()) {
    ASSERT_FALSE(line.empty()) << "dbus-monitor ended before the ping:\n" << seen;
    seen += line + "\n";
  }
  EXPECT_EQ(seen.find("member=OpenSession"), std::string::npos) << seen;
}

TEST_F(VaultTest, StoreTwiceLeavesOneItemWithTheSecondText) {
  ASSERT_TRUE(vault_store(target, "first"));
  ASSERT_TRUE(vault_store(target, "second"));
  const auto items = secret_tool_search();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items.front().secret, "second");
  EXPECT_EQ(vault_read(target).value(), "second");
  ASSERT_TRUE(vault_delete(target));
  EXPECT_TRUE(secret_tool_search().empty());
  EXPECT_EQ(vault_read(target).value(), std::nullopt);
}

TEST_F(VaultTest, ItemWithoutTargetIsFoundOverwrittenAndDeleted) {
  secret_tool_store({"service", service, "username", "shared"}, "planted text");
  EXPECT_EQ(vault_read(target).value(), "planted text");
  ASSERT_TRUE(vault_store(target, "replaced"));
  auto items = secret_tool_search();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items.front().secret, "replaced");
  EXPECT_EQ(items.front().label, "planted") << "overwriting keeps the item's label";
  EXPECT_FALSE(secret_tool_attributes().contains("target = default"));
  ASSERT_TRUE(vault_delete(target));
  EXPECT_TRUE(secret_tool_search().empty());
}

TEST_F(VaultTest, ItemsOfAnotherTargetOrUserAreNotOurs) {
  secret_tool_store({"service", service, "username", "shared", "target", "other"}, "theirs");
  secret_tool_store({"service", service, "username", "someone"}, "someone's");
  EXPECT_EQ(vault_read(target).value(), std::nullopt);
  ASSERT_TRUE(vault_store(target, "ours"));
  EXPECT_EQ(vault_read(target).value(), "ours");
  EXPECT_EQ(secret_tool_search().size(), 3u);
}

TEST_F(VaultTest, TwoMatchingItemsFailEveryOperationAndChangeNothing) {
  struct Layout {
    const char* what;
    std::vector<std::string> first, second;
  };
  const Layout layouts[] = {
      {"both with target",
       {"service", service, "username", "shared", "target", "default", "n", "1"},
       {"service", service, "username", "shared", "target", "default", "n", "2"}},
      {"both without target",
       {"service", service, "username", "shared", "n", "1"},
       {"service", service, "username", "shared", "n", "2"}},
  };
  for (const auto& layout : layouts) {
    SCOPED_TRACE(layout.what);
    run_program({"secret-tool", "clear", "service", service});
    secret_tool_store(layout.first, "one");
    secret_tool_store(layout.second, "two");
    expect_every_operation_fails(target, "three");
    const auto items = secret_tool_search();
    ASSERT_EQ(items.size(), 2u);
    for (const auto& item : items) EXPECT_NE(item.secret, "three");
  }
}

TEST_F(VaultTest, SecretThatIsNotUtf8FailsTheRead) {
  secret_tool_store({"service", service, "username", "shared", "target", "default"},
                    "bad \xFF byte");
  const auto read = vault_read(target);
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error().find("\xFF"), std::string::npos) << "no secret byte in the error";
}

TEST_F(VaultTest, LoadSharedRecordReadsOnlyValidRecords) {
  auto signin = make_shared_signin();
  auto loaded = load_shared_record(signin);
  ASSERT_TRUE(loaded) << loaded.error();
  EXPECT_FALSE(*loaded) << "no entry";

  const auto record = SharedRecord::create("user-1", "refresh-token-0123456789");
  ASSERT_TRUE(vault_store(target, record->to_json()));
  loaded = load_shared_record(signin);
  ASSERT_TRUE(loaded && *loaded);
  EXPECT_EQ(**loaded, *record);

  ASSERT_TRUE(vault_store(target, R"({"v":2,"user_id":"user-1","refresh_token":"x"})"));
  loaded = load_shared_record(signin);
  ASSERT_TRUE(loaded);
  EXPECT_FALSE(*loaded) << "an invalid text reads as no record";
  EXPECT_EQ(secret_tool_search().size(), 1u) << "and is not deleted by reading";
}

// Run in a keyring of its own: it locks the login collection. This keyring
// has no prompter on its bus, so the unlock that the search asks for fails, as
// when the user dismisses the prompt.
TEST(VaultLocked, ItemThatStaysLockedFailsInsteadOfReadingAsAbsent) {
  const auto target = vault_target();
  ASSERT_TRUE(vault_store(target, "locked text"));
  const auto alias = gdbus_call({"/org/freedesktop/secrets", "--method",
                                 "org.freedesktop.Secret.Service.ReadAlias", "default"});
  const auto collection = quoted_paths(alias).at(0);
  gdbus_call({"/org/freedesktop/secrets", "--method", "org.freedesktop.Secret.Service.Lock",
              "['" + collection + "']"});
  // A locked entry must not read as no entry, nor be overwritten or deleted.
  expect_every_operation_fails(target, "other text");
}

// Run in a process whose session bus has no Secret Service, or with no bus.
TEST(VaultUnreachable, EveryOperationFailsWithAText) {
  const auto target = vault_target();
  EXPECT_EQ(target.user, "shared");
  expect_every_operation_fails(target, "text");
  auto signin = make_shared_signin();
  const auto loaded = load_shared_record(signin);
  ASSERT_FALSE(loaded);
  EXPECT_FALSE(loaded.error().empty());
}

}  // namespace
}  // namespace tovel::signin
