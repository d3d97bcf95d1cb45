/*
 * Creates web view windows, keeps them findable by label, and takes them out again when they are
 * destroyed. The builder only gathers settings; create_webview_window carries them to the main
 * thread, where the web view, its scripts, its load and then the toplevel are set up and the
 * record is registered. The application's window map holds a shared reference to each record,
 * which is what keeps the raw pointers given to the signal handlers valid until on_destroy. The
 * map is guarded by windows_mutex.
 */
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <tovel/framework/main_thread.h>

#include "app_state.h"
#include "gobject_ptr.h"

namespace tovel::framework {
namespace {

using detail::App;
using detail::WindowRecord;

// The key under which a web view carries a weak reference to its window record.
constexpr char record_key[] = "tovel-window-record";

void notify(WindowRecord& record, WindowEvent::Kind kind) {
  // A listener may add another listener; iterate over a copy.
  auto listeners = record.listeners;
  for (auto& listener : listeners) listener(WindowEvent{kind});
}

gboolean on_focus_in(GtkWidget*, GdkEvent*, gpointer data) {
  notify(*static_cast<WindowRecord*>(data), WindowEvent::Kind::focus_gained);
  // FALSE lets GTK go on with its own focus handling.
  return FALSE;
}

gboolean on_focus_out(GtkWidget*, GdkEvent*, gpointer data) {
  notify(*static_cast<WindowRecord*>(data), WindowEvent::Kind::focus_lost);
  return FALSE;
}

// The window's destruction: drop it from the registry, tell its listeners, and end the
// application when it was the last window.
void on_destroy(GtkWidget*, gpointer data) {
  auto* record = static_cast<WindowRecord*>(data);
  // Cleared first: work still queued for this window checks the flag and then does nothing.
  record->open = false;
  std::shared_ptr<WindowRecord> keep;  // the registry's reference, kept until we are done
  std::shared_ptr<App> app = record->app.lock();
  bool last = false;
  if (app) {
    std::lock_guard lock(app->windows_mutex);
    auto it = app->windows.find(record->label);
    // Only this very record is removed, not another that may stand under the same label.
    if (it != app->windows.end() && it->second.get() == record) {
      // Moved out before the erase, since this may be the last reference; without it the record
      // would be freed here and the lines below would write to freed memory.
      keep = std::move(it->second);
      app->windows.erase(it);
    }
    last = app->windows.empty();
  }
  // The widgets are going away, so the pointers are cleared before listeners run and can look at
  // the record.
  record->window = nullptr;
  record->webview = nullptr;
  record->content_manager = nullptr;
  notify(*record, WindowEvent::Kind::destroyed);
  // A listener may hold a handle to its own window; dropping the listeners breaks that circle so
  // the record can be freed.
  record->listeners.clear();
  // Runs after the listeners have heard of the destruction, and outside the lock.
  if (app && last && !app->cleaned_up) detail::quit_event_loop(*app, 0);
}

// The script runs in the top frame only, before the page's own scripts; the two null lists mean no
// address is excluded.
void add_page_script(WebKitUserContentManager* manager, const std::string& source) {
  WebKitUserScript* script =
      webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
}

// Main thread only. A failure is returned before any widget exists, so there is nothing to undo.
Result<WebviewWindow> create_on_main_thread(const std::shared_ptr<App>& app,
                                            WindowSettings settings) {
  if (event_loop_ended() || app->cleaned_up) return fail("event loop has ended");
  {
    // The lock covers just the lookup: the hooks below are foreign code and may themselves ask for
    // windows, which takes the same mutex.
    std::lock_guard lock(app->windows_mutex);
    if (app->windows.contains(settings.label)) {
      return fail("a window labelled \"" + settings.label + "\" already exists");
    }
  }
  auto record = std::make_shared<WindowRecord>();
  record->label = settings.label;
  record->app = app;
  WebviewWindow handle(record);

  // The web view is made and its load started before the toplevel is built and shown: the
  // engine's child processes then start while GTK is still busy with the window.
  detail::GObjectPtr<WebKitUserContentManager> manager(webkit_user_content_manager_new());
  // A new widget has a floating reference; sinking it gives us a real one, which keeps the web
  // view alive until the window takes it.
  auto* webview = WEBKIT_WEB_VIEW(
      g_object_ref_sink(g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", manager.get(),
                                     "web-context", webkit_web_context_get_default(), nullptr)));
  record->webview = webview;
  record->content_manager = manager.get();
  // Lets webview_window_for get from a web view to its window. The reference is weak so that the
  // web view does not keep the record alive, and the callback frees it along with the web view.
  g_object_set_data_full(G_OBJECT(webview), record_key, new std::weak_ptr<WindowRecord>(record),
                         [](gpointer p) { delete static_cast<std::weak_ptr<WindowRecord>*>(p); });

  // Hooks run before the first load, so what they install is there for the first page. At this
  // point the window has no toplevel and cannot yet be found by label.
  for (const WebviewCreatedHook& hook : app->webview_hooks) hook(handle, webview, manager.get());
  if (app->context.config.global_page_interface) {
    for (const std::string& script : app->context.global_page_scripts) {
      add_page_script(manager.get(), script);
    }
  }
  for (const std::string& script : settings.initialization_scripts) {
    add_page_script(manager.get(), script);
  }
  // Must follow the scripts above, which have to be in place when the first document starts.
  webkit_web_view_load_uri(webview, settings.url.load_address().c_str());

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  record->window = GTK_WINDOW(window);
  gtk_window_set_title(GTK_WINDOW(window), settings.title.c_str());
  gtk_window_set_default_size(GTK_WINDOW(window), settings.inner_size.width,
                              settings.inner_size.height);
  if (settings.min_inner_size) {
    // The minimum belongs to the content, so it is the web view's request; GTK turns it into
    // the window manager's minimum-size hint.
    gtk_widget_set_size_request(GTK_WIDGET(webview), settings.min_inner_size->width,
                                settings.min_inner_size->height);
  }
  gtk_window_set_decorated(GTK_WINDOW(window), settings.decorations);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(webview));
  g_object_unref(webview);  // the window holds it now
  if (settings.maximized) gtk_window_maximize(GTK_WINDOW(window));

  g_signal_connect(window, "focus-in-event", G_CALLBACK(on_focus_in), record.get());
  g_signal_connect(window, "focus-out-event", G_CALLBACK(on_focus_out), record.get());
  // The handlers get a bare pointer; the map entry made below owns the record until on_destroy
  // removes it.
  g_signal_connect(window, "destroy", G_CALLBACK(on_destroy), record.get());

  {
    std::lock_guard lock(app->windows_mutex);
    app->windows.emplace(record->label, record);
  }
  // The web view is shown even in a hidden window, so a later window_show on the toplevel is
  // enough to bring up the content.
  gtk_widget_show(GTK_WIDGET(webview));
  if (settings.visible) gtk_widget_show(window);
  return handle;
}

}  // namespace

WebviewWindowBuilder::WebviewWindowBuilder(AppHandle app, std::string label, WindowUrl url)
    : app_(std::move(app)) {
  settings_.label = std::move(label);
  settings_.url = std::move(url);
}

WebviewWindowBuilder& WebviewWindowBuilder::title(std::string title) {
  settings_.title = std::move(title);
  return *this;
}
WebviewWindowBuilder& WebviewWindowBuilder::inner_size(int width, int height) {
  settings_.inner_size = {width, height};
  return *this;
}
WebviewWindowBuilder& WebviewWindowBuilder::min_inner_size(int width, int height) {
  settings_.min_inner_size = Size{width, height};
  return *this;
}
WebviewWindowBuilder& WebviewWindowBuilder::maximized(bool maximized) {
  settings_.maximized = maximized;
  return *this;
}
WebviewWindowBuilder& WebviewWindowBuilder::decorations(bool decorations) {
  settings_.decorations = decorations;
  return *this;
}
WebviewWindowBuilder& WebviewWindowBuilder::visible(bool visible) {
  settings_.visible = visible;
  return *this;
}
WebviewWindowBuilder& WebviewWindowBuilder::add_initialization_script(std::string script) {
  settings_.initialization_scripts.push_back(std::move(script));
  return *this;
}

WebviewWindowBuilder new_webview_window_builder(AppHandle app, std::string label, WindowUrl url) {
  return WebviewWindowBuilder(std::move(app), std::move(label), std::move(url));
}

Result<WebviewWindow> build_webview_window(WebviewWindowBuilder builder) {
  // The handle is taken out before the builder is moved from.
  AppHandle app = builder.app();
  return create_webview_window(app, std::move(builder).take_settings());
}

Result<WebviewWindow> create_webview_window(const AppHandle& app, WindowSettings settings) {
  // The lambda holds its own reference to the application and owns the settings. The caller gets
  // the finished window or the error, not just word that the work was queued.
  return call_on_main_thread([app = app.app, settings = std::move(settings)]() mutable {
    return create_on_main_thread(app, std::move(settings));
  });
}

// The handle shares the record, so it stays valid after the window closes; is_open then tells
// false.
std::optional<WebviewWindow> get_webview_window(const AppHandle& app, std::string_view label) {
  std::lock_guard lock(app.app->windows_mutex);
  auto it = app.app->windows.find(label);
  if (it == app.app->windows.end()) return std::nullopt;
  return WebviewWindow(it->second);
}

std::vector<WebviewWindow> webview_windows(const AppHandle& app) {
  std::vector<WebviewWindow> out;
  std::lock_guard lock(app.app->windows_mutex);
  for (auto& [label, record] : app.app->windows) out.emplace_back(record);
  return out;
}

// Affects windows created from now on; those already built do not see the hook.
void add_webview_created_hook(const AppHandle& app, WebviewCreatedHook hook) {
  app.app->webview_hooks.push_back(std::move(hook));
}

// Empty for a web view that was not built here, and for one whose window has closed.
std::optional<WebviewWindow> webview_window_for(WebKitWebView* webview) {
  auto* weak =
      static_cast<std::weak_ptr<WindowRecord>*>(g_object_get_data(G_OBJECT(webview), record_key));
  if (weak == nullptr) return std::nullopt;
  std::shared_ptr<WindowRecord> record = weak->lock();
  if (!record || !record->open) return std::nullopt;
  return WebviewWindow(std::move(record));
}

// Null once the window has been destroyed.
WebKitUserContentManager* user_content_manager(const WebviewWindow& window) {
  return window.record()->content_manager;
}

const std::string& WebviewWindow::label() const { return record_->label; }
// The handle's pointer is null when the application is already gone.
AppHandle WebviewWindow::app() const { return AppHandle{record_->app.lock()}; }
bool WebviewWindow::is_open() const { return record_->open; }

}  // namespace tovel::framework
