// The application's compiled-in tables: the manifests, their default sets and the grants they
// resolve into.
#include "app_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <tovel/build_settings.h>

namespace tovel::framework {
namespace {

using testing_support::app_tables;

// SetUp stops a test with the build error when the tables could not be built, so tables() may
// dereference the result without a check of its own.
class AppTablesTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(app_tables()) << app_tables().error(); }
  static const AccessTables& tables() { return *app_tables(); }
  // An unknown key fails the test but still yields a reference to an empty manifest. That manifest
  // is static because a local one would be gone by the time the caller reads it.
  static const AccessManifest& manifest(std::string_view key) {
    const AccessManifest* found = tables().manifests.find(key);
    EXPECT_NE(found, nullptr) << key;
    static const AccessManifest none;
    return found ? *found : none;
  }
};

// The keys come out in the map's own iteration order and are not sorted here, so comparing the
// result with a list checks the order as well as the content.
template <typename V>
std::vector<std::string> keys_of(const OrderedMap<V>& map) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : map) keys.push_back(key);
  return keys;
}

TEST_F(AppTablesTest, HoldsElevenManifestsInByteOrderAndNoOthers) {
  // Byte order puts "__app-acl__" first because "_" (0x5F) is below "c" (0x63), and "core" comes
  // before "core:app" because it is a prefix of it.
  EXPECT_EQ(keys_of(tables().manifests),
            (std::vector<std::string>{"__app-acl__", "core", "core:app", "core:event", "core:image",
                                      "core:menu", "core:path", "core:resources", "core:tray",
                                      "core:webview", "core:window"}));
  // Near misses of real keys: a bare prefix, another letter case, a cut-off name, and plugin names
  // without their "core:" part. Lookup has to match the whole key.
  for (std::string_view other : {"", "core:", "Core", "__app-acl", "core:fs", "app", "window"}) {
    EXPECT_FALSE(tables().manifests.contains(other)) << other;
  }
  EXPECT_TRUE(tables().has_app_table);
}

// Expected outline of one manifest. The permission names are read only when permissions is above
// 0, and the member names only when default_members is not -1; rows leave the unread ones as "".
struct ManifestShape {
  const char* key;
  std::size_t permissions;
  int default_members;  // -1: no default set
  const char* first_permission;
  const char* last_permission;
  const char* first_member;
  const char* last_member;
};

// Inherits the fixture's SetUp, so the check that the tables were built runs before each
// manifest's row.
class ManifestShapeTest : public AppTablesTest,
                          public testing::WithParamInterface<ManifestShape> {};

// Members keep the order their set gives them, so the first and last members differ from the
// first and last commands in identifier order.
TEST_P(ManifestShapeTest, HasItsEntriesAndDefaultSet) {
  const ManifestShape& s = GetParam();
  const AccessManifest& m = manifest(s.key);
  // The count covers allow and deny entries together: "core:resources" has 2 entries for its
  // single command, "close". This assertion is fatal because the lines below take the first and
  // last entry.
  ASSERT_EQ(m.permissions.size(), s.permissions);
  // "core" has no permissions, and begin() and std::prev(end()) are not valid on an empty map.
  if (s.permissions > 0) {
    EXPECT_EQ(m.permissions.begin()->first, s.first_permission);
    EXPECT_EQ(std::prev(m.permissions.end())->first, s.last_permission);
  }
  EXPECT_TRUE(m.further_sets.empty());
  EXPECT_FALSE(m.global_scope_schema.has_value());
  // A manifest without a default set ends here, since everything below dereferences the optional.
  if (s.default_members < 0) {
    EXPECT_FALSE(m.default_set.has_value());
    return;
  }
  ASSERT_TRUE(m.default_set.has_value());
  EXPECT_EQ(m.default_set->identifier, "default");
  EXPECT_EQ(m.default_set->description, "");
  // The size has to match before front() and back() are called; each row that gets this far
  // expects at least one member.
  ASSERT_EQ(m.default_set->members.size(), static_cast<std::size_t>(s.default_members));
  EXPECT_EQ(m.default_set->members.front(), s.first_member);
  EXPECT_EQ(m.default_set->members.back(), s.last_member);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Manifests, ManifestShapeTest, testing::Values(
  ManifestShape{"__app-acl__", 40, -1, "allow-pimo-devtools", "deny-tts-stop", "", ""},
  ManifestShape{"core", 0, 9, "", "", "core:path:default", "core:tray:default"},
  ManifestShape{"core:app", 30, 8, "allow-app-hide", "deny-version",
                "allow-version", "allow-supports-multiple-windows"},
  ManifestShape{"core:event", 8, 4, "allow-emit", "deny-unlisten", "allow-listen", "allow-emit-to"},
  ManifestShape{"core:image", 10, 5, "allow-from-bytes", "deny-size", "allow-new", "allow-size"},
  ManifestShape{"core:menu", 44, 22, "allow-append", "deny-text", "allow-new", "allow-set-icon"},
  ManifestShape{"core:path", 16, 8, "allow-basename", "deny-resolve-directory",
                "allow-resolve-directory", "allow-is-absolute"},
  ManifestShape{"core:resources", 2, 1, "allow-close", "deny-close", "allow-close", "allow-close"},
  ManifestShape{"core:tray", 24, 12, "allow-get-by-id", "deny-set-visible",
                "allow-new", "allow-set-show-menu-on-left-click"},
  ManifestShape{"core:webview", 36, 4, "allow-clear-all-browsing-data", "deny-webview-size",
                "allow-get-all-webviews", "allow-internal-toggle-devtools"},
  ManifestShape{"core:window", 156, 28, "allow-activity-name", "deny-unminimize",
                "allow-get-all-windows", "allow-internal-toggle-maximize"}),
  [](const auto& info) {
    // GoogleTest accepts only letters, digits and underscores in parameter names, so "core:app"
    // becomes "core_app" and "__app-acl__" becomes "__app_acl__". The names must also stay
    // distinct after the replacement.
    std::string name = info.param.key;
    std::ranges::replace_if(name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
  });
// clang-format on

TEST_F(AppTablesTest, AppManifestListsAllowEntriesBeforeDenyEntries) {
  // The 40 entries are 20 commands with an allow and a deny entry each. As "allow-" sorts before
  // "deny-", index 19 is the last allow entry and index 20 the first deny entry.
  std::vector<std::string> ids = keys_of(manifest("__app-acl__").permissions);
  ASSERT_EQ(ids.size(), 40u);
  EXPECT_EQ(ids[19], "allow-tts-stop");
  EXPECT_EQ(ids[20], "deny-pimo-devtools");
}

TEST_F(AppTablesTest, PluginManifestsHold326EntriesFor163Commands) {
  std::size_t entries = 0;
  for (const auto& [key, m] : tables().manifests) {
    // The colon in the prefix leaves out both "core" and "__app-acl__". The nine plugin manifests
    // add up as 30 + 8 + 10 + 44 + 16 + 2 + 24 + 36 + 156 = 326, two entries for each command.
    if (key.starts_with("core:")) entries += m.permissions.size();
  }
  EXPECT_EQ(entries, 326u);
}

// Every entry is stored under its own identifier, names one command in the list its prefix says,
// and spells that command with every "_" as "-". No entry carries a description, scope, platform
// limit or version.
TEST_F(AppTablesTest, EveryEntryNamesOneCommandUnderItsHyphenForm) {
  std::size_t allows = 0, denies = 0;
  for (const auto& [manifest_key, m] : tables().manifests) {
    for (const auto& [id, entry] : m.permissions) {
      SCOPED_TRACE(manifest_key + " " + id);
      EXPECT_EQ(entry.identifier, id);
      const bool allow = id.starts_with("allow-");
      // The deny branch below is chosen simply by not being allow, so an identifier with neither
      // prefix has to stop the test here.
      ASSERT_TRUE(allow || id.starts_with("deny-"));
      const auto& named = allow ? entry.commands_allow : entry.commands_deny;
      const auto& other = allow ? entry.commands_deny : entry.commands_allow;
      // Exactly one command is required before named[0] is read, and the opposite list must be
      // empty so that no entry both allows and denies.
      ASSERT_EQ(named.size(), 1u);
      EXPECT_TRUE(other.empty());
      // The identifier is rebuilt from the command, not the other way round: "get_by_id" in the
      // allow list becomes "get-by-id" and must be stored as "allow-get-by-id".
      std::string hyphen = named[0];
      std::ranges::replace(hyphen, '_', '-');
      EXPECT_EQ(id, (allow ? "allow-" : "deny-") + hyphen);
      EXPECT_FALSE(entry.description || entry.scope_allow || entry.scope_deny || entry.platforms ||
                   entry.version);
      ++(allow ? allows : denies);
    }
  }
  // 20 application commands and 163 plugin commands make 183 of each kind.
  EXPECT_EQ(allows, 183u);
  EXPECT_EQ(denies, 183u);
}

struct HyphenCase {
  const char* manifest;
  const char* identifier;
  const char* command;
};

TEST_F(AppTablesTest, IdentifiersSpellEveryUnderscoreAsHyphen) {
  // Fixed examples with both prefixes, whose commands are spelled out here instead of being
  // derived by a replacement. "close" has no underscore and so stays the same in both forms.
  const HyphenCase cases[] = {
      {"__app-acl__", "allow-tovel-signin-forget-here", "tovel_signin_forget_here"},
      {"__app-acl__", "deny-tovel-open-app-window", "tovel_open_app_window"},
      {"core:tray", "allow-set-icon-with-as-template", "set_icon_with_as_template"},
      {"core:path", "allow-resolve-directory", "resolve_directory"},
      {"core:menu", "deny-set-as-windows-menu-for-nsapp", "set_as_windows_menu_for_nsapp"},
      {"core:resources", "allow-close", "close"},
      {"core:app", "allow-framework-version", "framework_version"},
  };
  for (const HyphenCase& c : cases) {
    const PermissionEntry* entry = manifest(c.manifest).permissions.find(c.identifier);
    ASSERT_NE(entry, nullptr) << c.identifier;
    // An entry fills one of its two lists, so the one that is not empty holds the command,
    // whichever prefix the identifier has.
    const auto& commands =
        entry->commands_allow.empty() ? entry->commands_deny : entry->commands_allow;
    EXPECT_EQ(commands, std::vector<std::string>{c.command}) << c.identifier;
  }
  // The umbrella manifest defines no permission of its own.
  EXPECT_EQ(manifest("core").permissions.find("allow-close"), nullptr);
}

TEST_F(AppTablesTest, DefaultSetsNameOnlyAllowEntriesOfTheirOwnManifest) {
  for (const auto& [key, m] : tables().manifests) {
    // Only plugin manifests are looked at here; the members of "core" name other sets instead of
    // permissions and are checked after the loop. Dereferencing default_set relies on each plugin
    // manifest having one, which ManifestShapeTest checks.
    if (!key.starts_with("core:")) continue;
    for (const std::string& member : m.default_set->members) {
      EXPECT_TRUE(member.starts_with("allow-")) << key << " " << member;
      EXPECT_TRUE(m.permissions.contains(member)) << key << " " << member;
    }
  }
  for (const std::string& member : manifest("core").default_set->members) {
    ASSERT_TRUE(member.ends_with(":default")) << member;
    // Removes the 8 characters of ":default", so "core:path:default" leads to the manifest
    // "core:path". The fatal check above guarantees that the member is long enough for the
    // subtraction.
    EXPECT_TRUE(tables().manifests.contains(member.substr(0, member.size() - 8))) << member;
  }
  // The order belongs to the set and is not sorted: "core:path:default" is first and
  // "core:app:default" only fifth.
  EXPECT_EQ(manifest("core").default_set->members,
            (std::vector<std::string>{
                "core:path:default", "core:event:default", "core:window:default",
                "core:webview:default", "core:app:default", "core:image:default",
                "core:resources:default", "core:menu:default", "core:tray:default"}));
  // Compares just the first three members, in set order; ManifestShapeTest expects eight in this
  // set, so begin() + 3 stays within the list.
  EXPECT_EQ(std::vector<std::string>(manifest("core:app").default_set->members.begin(),
                                     manifest("core:app").default_set->members.begin() + 3),
            (std::vector<std::string>{"allow-version", "allow-name", "allow-framework-version"}));
}

// Written out independently of the data the tables are built from, in key order per plugin.
const std::vector<std::string> granted_plugin_commands[] = {
    {"app", "bundle_type", "framework_version", "identifier", "name", "register_listener",
     "remove_listener", "supports_multiple_windows", "version"},
    {"event", "emit", "emit_to", "listen", "unlisten"},
    {"image", "from_bytes", "from_path", "new", "rgba", "size"},
    {"menu",
     "append",
     "create_default",
     "get",
     "insert",
     "is_checked",
     "is_enabled",
     "items",
     "new",
     "popup",
     "prepend",
     "remove",
     "remove_at",
     "set_accelerator",
     "set_as_app_menu",
     "set_as_help_menu_for_nsapp",
     "set_as_window_menu",
     "set_as_windows_menu_for_nsapp",
     "set_checked",
     "set_enabled",
     "set_icon",
     "set_text",
     "text"},
    {"path", "basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve",
     "resolve_directory"},
    {"resources", "close"},
    {"tray", "get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template",
     "set_icon_with_as_template", "set_menu", "set_show_menu_on_left_click", "set_temp_dir_path",
     "set_title", "set_tooltip", "set_visible"},
    {"webview", "get_all_webviews", "internal_toggle_devtools", "webview_position", "webview_size"},
    {"window",
     "activity_name",
     "available_monitors",
     "current_monitor",
     "cursor_position",
     "get_all_windows",
     "inner_position",
     "inner_size",
     "internal_toggle_maximize",
     "is_always_on_top",
     "is_closable",
     "is_decorated",
     "is_enabled",
     "is_focused",
     "is_fullscreen",
     "is_maximizable",
     "is_maximized",
     "is_minimizable",
     "is_minimized",
     "is_resizable",
     "is_visible",
     "monitor_from_point",
     "outer_position",
     "outer_size",
     "primary_monitor",
     "scale_factor",
     "scene_identifier",
     "theme",
     "title"},
};

TEST_F(AppTablesTest, AllowsExactlyThe112CommandKeysInByteOrder) {
  // The application's own commands are keyed by their bare names, with no "plugin:" prefix. These
  // 20 match the 20 allow entries of "__app-acl__".
  std::vector<std::string> expected = {"pimo_devtools",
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
                                       "tts_stop"};
  for (const auto& plugin : granted_plugin_commands) {
    // Element 0 of each list is the plugin's name, so the commands start at 1: {"event", "emit",
    // ...} gives "plugin:event|emit" first.
    for (std::size_t i = 1; i < plugin.size(); ++i) {
      expected.push_back("plugin:" + plugin[0] + "|" + plugin[i]);
    }
  }
  // 20 application commands plus 8 + 4 + 5 + 22 + 8 + 1 + 12 + 4 + 28 = 92 plugin commands. A
  // command dropped from the lists above shows up here before the long comparison.
  ASSERT_EQ(expected.size(), 112u);
  // The lists are joined group by group, but the table is in byte order, where the "plugin:" keys
  // fall between "pimo_" and "tovel_". Without the sort the comparison would fail on order alone.
  std::ranges::sort(expected);
  EXPECT_EQ(keys_of(tables().resolved.allowed_commands()), expected);
  // The manifests define 183 deny entries, but an entry has no effect until it is resolved into a
  // table, and none of them is.
  EXPECT_TRUE(tables().resolved.denied_commands().empty());
  EXPECT_TRUE(tables().resolved.command_scopes.empty());
  EXPECT_TRUE(tables().resolved.global_scopes.empty());
}

// A command name stands for one command per plugin; a query may be granted where the setter
// beside it is not.
TEST_F(AppTablesTest, GrantsCommandsPerPluginNotPerName) {
  // Having an entry in a manifest is not a grant: "core:app" defines "allow-app-hide", yet
  // "plugin:app|app_hide" is not allowed. The last three rows are wrong spellings. A command key
  // takes the plugin's short name, so "plugin:window|" is right and "plugin:core:window|" is not,
  // although the manifest itself is keyed "core:window".
  const std::pair<const char*, bool> cases[] = {
      {"plugin:resources|close", true},
      {"plugin:window|close", false},
      {"plugin:image|new", true},
      {"plugin:menu|new", true},
      {"plugin:tray|new", true},
      {"plugin:window|new", false},
      {"plugin:menu|set_icon", true},
      {"plugin:tray|set_icon", true},
      {"plugin:window|set_icon", false},
      {"plugin:tray|set_title", true},
      {"plugin:window|set_title", false},
      {"plugin:tray|set_visible", true},
      {"plugin:menu|set_enabled", true},
      {"plugin:window|set_enabled", false},
      {"plugin:menu|is_enabled", true},
      {"plugin:window|is_enabled", true},
      {"plugin:window|inner_size", true},
      {"plugin:window|set_size", false},
      {"plugin:webview|webview_size", true},
      {"plugin:webview|set_webview_size", false},
      {"plugin:window|internal_toggle_maximize", true},
      {"plugin:window|toggle_maximize", false},
      {"plugin:app|app_hide", false},
      {"plugin:app|framework_version", true},
      {"plugin:core:window|inner_size", false},
      {"window|inner_size", false},
      {"inner_size", false},
  };
  for (const auto& [key, granted] : cases) {
    EXPECT_EQ(tables().resolved.allowed_commands().contains(key), granted) << key;
  }
}

// Every allowed command carries its own four grants: the built-in pages, then the three https
// rules, each admitting the same three window patterns and no web-view label.
TEST_F(AppTablesTest, EveryCommandHasTheFourGrantsInOrder) {
  // Listed in the order of grants 1 to 3; grant 0 is the local one and has no address, hence the i
  // - 1 below. The order matters to callers, because the access check reports kept grants by
  // position: a page on the application host keeps grants 1 and 3, which is 0b1010.
  const std::string remote[] = {"https://" + std::string(build::app_host),
                                "https://" + std::string(build::second_host),
                                "https://*." + std::string(build::maker_domain)};
  for (const auto& [key, grants] : tables().resolved.allowed_commands()) {
    SCOPED_TRACE(key);
    // The size check is fatal because the lines below index the grants directly.
    ASSERT_EQ(grants.size(), 4u);
    EXPECT_TRUE(grants[0].origin.is_local());
    for (std::size_t i = 1; i < 4; ++i) {
      // A local origin has no remote pattern to read, so this must hold before remote() is
      // dereferenced.
      ASSERT_FALSE(grants[i].origin.is_local());
      EXPECT_EQ(grants[i].origin.remote()->source, remote[i - 1]);
    }
    for (const CommandGrant& grant : grants) {
      std::vector<std::string_view> windows;
      for (const auto& glob : grant.window_labels) windows.push_back(glob.source());
      // The patterns are compared as source text and in order, so a reordered list fails even if
      // it would admit the same windows.
      EXPECT_EQ(windows, (std::vector<std::string_view>{"main", "tovel-battle-*", "private-*"}));
      EXPECT_TRUE(grant.webview_labels.empty());
      EXPECT_FALSE(grant.scope_id.has_value());
    }
  }
}

}  // namespace
}  // namespace tovel::framework
