#include <array>
#include <vector>

#include "access_parts.h"

namespace tovel::config::access_parts {

namespace {

using framework::AccessManifest;
using framework::PermissionSetEntry;

// One built-in plugin of the framework: the commands of its default set in the order the set
// lists them, and its other commands.
struct PluginCommands {
  std::string_view plugin;
  std::span<const std::string_view> default_set;
  std::span<const std::string_view> others;
};

constexpr std::array<std::string_view, 8> app_default = {
    "version",           "name",
    "framework_version", "identifier",
    "bundle_type",       "register_listener",
    "remove_listener",   "supports_multiple_windows"};
constexpr std::array<std::string_view, 7> app_others = {
    "app_hide",          "app_show",      "default_window_icon", "fetch_data_store_identifiers",
    "remove_data_store", "set_app_theme", "set_dock_visibility"};

constexpr std::array<std::string_view, 4> event_default = {"listen", "unlisten", "emit", "emit_to"};

constexpr std::array<std::string_view, 5> image_default = {"new", "from_bytes", "from_path", "rgba",
                                                           "size"};

constexpr std::array<std::string_view, 22> menu_default = {"new",
                                                           "append",
                                                           "prepend",
                                                           "insert",
                                                           "remove",
                                                           "remove_at",
                                                           "items",
                                                           "get",
                                                           "popup",
                                                           "create_default",
                                                           "set_as_app_menu",
                                                           "set_as_window_menu",
                                                           "text",
                                                           "set_text",
                                                           "is_enabled",
                                                           "set_enabled",
                                                           "set_accelerator",
                                                           "set_as_windows_menu_for_nsapp",
                                                           "set_as_help_menu_for_nsapp",
                                                           "is_checked",
                                                           "set_checked",
                                                           "set_icon"};

constexpr std::array<std::string_view, 8> path_default = {
    "resolve_directory", "resolve", "normalize", "join",
    "dirname",           "extname", "basename",  "is_absolute"};

constexpr std::array<std::string_view, 1> resources_default = {"close"};

constexpr std::array<std::string_view, 12> tray_default = {"new",
                                                           "get_by_id",
                                                           "remove_by_id",
                                                           "set_icon",
                                                           "set_menu",
                                                           "set_tooltip",
                                                           "set_title",
                                                           "set_visible",
                                                           "set_temp_dir_path",
                                                           "set_icon_as_template",
                                                           "set_icon_with_as_template",
                                                           "set_show_menu_on_left_click"};

constexpr std::array<std::string_view, 4> webview_default = {
    "get_all_webviews", "webview_position", "webview_size", "internal_toggle_devtools"};
constexpr std::array<std::string_view, 14> webview_others = {"clear_all_browsing_data",
                                                             "create_webview",
                                                             "create_webview_window",
                                                             "print",
                                                             "reparent",
                                                             "set_webview_auto_resize",
                                                             "set_webview_background_color",
                                                             "set_webview_focus",
                                                             "set_webview_position",
                                                             "set_webview_size",
                                                             "set_webview_zoom",
                                                             "webview_close",
                                                             "webview_hide",
                                                             "webview_show"};

// Queries only: nothing here moves, sizes, shows, hides or restyles a window; pages do that
// through the application's own window command.
constexpr std::array<std::string_view, 28> window_default = {
    "get_all_windows",    "scale_factor",
    "inner_position",     "outer_position",
    "inner_size",         "outer_size",
    "is_fullscreen",      "is_minimized",
    "is_maximized",       "is_focused",
    "is_decorated",       "is_resizable",
    "is_maximizable",     "is_minimizable",
    "is_closable",        "is_visible",
    "is_enabled",         "title",
    "current_monitor",    "primary_monitor",
    "monitor_from_point", "available_monitors",
    "cursor_position",    "theme",
    "is_always_on_top",   "activity_name",
    "scene_identifier",   "internal_toggle_maximize"};
constexpr std::array<std::string_view, 50> window_others = {"center",
                                                            "close",
                                                            "create",
                                                            "destroy",
                                                            "hide",
                                                            "maximize",
                                                            "minimize",
                                                            "request_user_attention",
                                                            "set_always_on_bottom",
                                                            "set_always_on_top",
                                                            "set_background_color",
                                                            "set_badge_count",
                                                            "set_badge_label",
                                                            "set_closable",
                                                            "set_content_protected",
                                                            "set_cursor_grab",
                                                            "set_cursor_icon",
                                                            "set_cursor_position",
                                                            "set_cursor_visible",
                                                            "set_decorations",
                                                            "set_effects",
                                                            "set_enabled",
                                                            "set_focus",
                                                            "set_focusable",
                                                            "set_fullscreen",
                                                            "set_icon",
                                                            "set_ignore_cursor_events",
                                                            "set_max_size",
                                                            "set_maximizable",
                                                            "set_min_size",
                                                            "set_minimizable",
                                                            "set_overlay_icon",
                                                            "set_position",
                                                            "set_progress_bar",
                                                            "set_resizable",
                                                            "set_shadow",
                                                            "set_simple_fullscreen",
                                                            "set_size",
                                                            "set_size_constraints",
                                                            "set_skip_taskbar",
                                                            "set_theme",
                                                            "set_title",
                                                            "set_title_bar_style",
                                                            "set_visible_on_all_workspaces",
                                                            "show",
                                                            "start_dragging",
                                                            "start_resize_dragging",
                                                            "toggle_maximize",
                                                            "unmaximize",
                                                            "unminimize"};

// In the byte order of their manifest keys, which is the order they are inserted in.
constexpr std::array<PluginCommands, 9> plugins = {{
    {"app", app_default, app_others},
    {"event", event_default, {}},
    {"image", image_default, {}},
    {"menu", menu_default, {}},
    {"path", path_default, {}},
    {"resources", resources_default, {}},
    {"tray", tray_default, {}},
    {"webview", webview_default, webview_others},
    {"window", window_default, window_others},
}};

// The umbrella set that grants every plugin's default set, in the order it names them.
constexpr std::array<std::string_view, 9> core_default = {
    "core:path:default",      "core:event:default", "core:window:default",
    "core:webview:default",   "core:app:default",   "core:image:default",
    "core:resources:default", "core:menu:default",  "core:tray:default"};

PermissionSetEntry default_set(std::vector<std::string> members) {
  return {.identifier = "default", .description = "", .members = std::move(members)};
}

}  // namespace

void add_core_manifests(framework::OrderedMap<AccessManifest>& manifests) {
  (void)manifests.insert("core",
                         {.default_set = default_set({core_default.begin(), core_default.end()}),
                          .permissions = {},
                          .further_sets = {},
                          .global_scope_schema = std::nullopt});

  for (const PluginCommands& plugin : plugins) {
    std::vector<std::string> members;
    std::vector<std::string_view> commands;
    for (std::string_view command : plugin.default_set) {
      members.push_back(allow_identifier(command));
      commands.push_back(command);
    }
    commands.insert(commands.end(), plugin.others.begin(), plugin.others.end());
    (void)manifests.insert("core:" + std::string(plugin.plugin),
                           {.default_set = default_set(std::move(members)),
                            .permissions = command_permissions(commands),
                            .further_sets = {},
                            .global_scope_schema = std::nullopt});
  }
}

}  // namespace tovel::config::access_parts
