// Windows, web views and the event loop in real GTK and WebKit. Each test runs one application
// to its end; the checks that need a running loop run on a worker thread, which is also how
// the shell's commands reach windows.
#include "tovel/framework/window.h"

#include <gtest/gtest.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <future>
#include <map>
#include <thread>

#include <tovel/framework/app.h>
#include <tovel/framework/app_context.h>
#include <tovel/framework/main_thread.h>
#include <tovel/framework/webview_hooks.h>

namespace tovel::framework {
namespace {

using namespace std::chrono_literals;

// Built-in pages for the tests, stored plain.
class TestPages final : public AssetSource {
 public:
  explicit TestPages(std::map<std::string, std::string> pages) : pages_(std::move(pages)) {}
  // The lookup is by exact path, leading slash included. An unknown path gives no value, which is
  // different from an empty page.
  std::optional<std::vector<std::uint8_t>> get(std::string_view path) const override {
    auto it = pages_.find(std::string(path));
    if (it == pages_.end()) return std::nullopt;
    return std::vector<std::uint8_t>(it->second.begin(), it->second.end());
  }
  std::vector<std::string_view> paths() const override { return {}; }
  std::vector<std::string_view> csp_hashes(std::string_view) const override { return {}; }

 private:
  std::map<std::string, std::string> pages_;
};

AppContext test_context() {
  AppContext context;
  context.config.global_page_interface = true;
  // This creates the array that a window's own script later pushes onto, so it has to run before
  // that script. The array then records the order in which both ran.
  context.global_page_scripts = {"window.__order = ['global'];"};
  context.assets = std::make_unique<TestPages>(std::map<std::string, std::string>{
      {"/index.html", "<!doctype html><body>served<iframe src='/frame.html'></iframe></body>"},
      {"/frame.html", "<!doctype html><body>frame</body>"},
  });
  return context;
}

// Waits for a future with a generous bound, so a fault shows as a failure, not a hang.
template <class T>
T await(std::future<T>& future, const char* what) {
  // After a timeout there is no value to return, and calling get would block for as long as the
  // promise stays unset. The failure is recorded first so that the report names what was being
  // waited for.
  if (future.wait_for(60s) != std::future_status::ready) {
    ADD_FAILURE() << "timed out waiting for " << what;
    std::abort();
  }
  return future.get();
}

// Announces every finished main-frame load of a window with this label.
struct LoadWatch {
  std::string label;
  std::promise<void> finished;
};

// The hook and the signal handler both keep the bare pointer, so the watch has to outlive the
// application run. It is registered in the setup hook, before the worker builds the window whose
// load it waits for.
void watch_loads(const AppHandle& app, LoadWatch* watch) {
  add_webview_created_hook(
      app, [watch](const WebviewWindow& window, WebKitWebView* webview, WebKitUserContentManager*) {
        if (window.label() != watch->label) return;
        // The plus sign turns the captureless lambda into a plain function pointer, which the
        // callback macro can cast. The watch travels separately as the user data.
        g_signal_connect(webview, "load-changed",
                         G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer data) {
                           // The signal also fires when a load starts and when it is committed;
                           // those stages say nothing about the document being complete.
                           if (event == WEBKIT_LOAD_FINISHED)
                             static_cast<LoadWatch*>(data)->finished.set_value();
                         }),
                         watch);
      });
}

// Runs a script in the window's page and waits for its result as text. The request goes to the web
// view through the event loop, WebKit evaluates it asynchronously, and the completion callback
// fulfils the promise. Call it from a worker thread: on the main thread the wait would block the
// loop that has to deliver the answer.
std::string evaluate(const WebviewWindow& window, std::string script) {
  // Shared ownership keeps the promise alive after the queued closure has returned, since WebKit
  // calls back later.
  auto answer = std::make_shared<std::promise<std::string>>();
  auto future = answer->get_future();
  auto queued = with_native_webview(window, [answer, script](WebKitWebView* webview) {
    webkit_web_view_evaluate_javascript(
        webview, script.c_str(), -1, nullptr, nullptr, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
          // The C callback carries one untyped pointer, so the shared pointer itself was put on
          // the heap. It is deleted at the end of this callback, which runs once per evaluation.
          auto* answer = static_cast<std::shared_ptr<std::promise<std::string>>*>(data);
          JSCValue* value =
              webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
          // A script that throws gives no value and is reported as "<error>". That text is
          // duplicated on the heap so that both cases can be released with g_free.
          char* text = value ? jsc_value_to_string(value) : g_strdup("<error>");
          (*answer)->set_value(text);
          g_free(text);
          if (value) g_object_unref(value);
          delete answer;
        },
        new std::shared_ptr<std::promise<std::string>>(answer));
  });
  EXPECT_TRUE(queued) << queued.error().text;
  return await(future, "a script result");
}

WindowSettings labelled(std::string label) {
  WindowSettings settings;
  settings.label = std::move(label);
  return settings;
}

struct Counter {
  int value = 0;
};

// The setup hook starts the worker and returns, which lets the loop run while the worker builds,
// inspects, changes and closes the one window. Closing it ends the loop, and run_app gives exit
// code 0.
TEST(FrameworkWindows, WorkerThreadDrivesWindowsUntilTheLastOneCloses) {
  LoadWatch watch{"one", {}};
  // Declared outside the hook because the destructor of a jthread joins. A local one would hold up
  // the hook until the worker finished, while the worker waits for a loop that has not started.
  std::jthread worker;
  auto ran = run_app(test_context(), {}, [&](AppHandle app) -> Result<void> {
    watch_loads(app, &watch);
    EXPECT_TRUE(register_managed_state(app, Counter{3}));
    worker = std::jthread([app, &watch] {
      EXPECT_FALSE(is_main_thread());
      auto one =
          build_webview_window(new_webview_window_builder(app, "one", WindowUrl::app("index.html"))
                                   .title("One")
                                   .inner_size(640, 480)
                                   .min_inner_size(320, 240)
                                   .add_initialization_script("window.__order.push('init');"));
      ASSERT_TRUE(one) << one.error().text;
      // The label is taken as long as the first window is open, so the second creation must fail
      // with a message that names it.
      auto taken = create_webview_window(app, labelled("one"));
      ASSERT_FALSE(taken);
      EXPECT_EQ(taken.error().text, "a window labelled \"one\" already exists");

      // The load may already have finished by now. That is fine, because a promise keeps its value
      // until the future is asked for it.
      auto loaded = watch.finished.get_future();
      await(loaded, "the built-in page to load");
      auto url = webview_url(*one);
      ASSERT_TRUE(url) << url.error().text;
      // An application path is resolved against the built-in scheme, so index.html becomes the
      // full address expected here.
      EXPECT_EQ(url->href(), "tovel-shell://localhost/index.html");
      // The global script runs first, then the window's own; neither runs in the frame.
      EXPECT_EQ(evaluate(*one,
                         "JSON.stringify([window.__order, document.body.firstChild.textContent,"
                         " frames[0].document.body.textContent, frames[0].__order === undefined])"),
                R"([["global","init"],"served","frame",true])");

      ASSERT_TRUE(get_webview_window(app, "one"));
      EXPECT_EQ(get_webview_window(app, "one")->label(), "one");
      EXPECT_FALSE(get_webview_window(app, "two"));
      ASSERT_NE(managed_state<Counter>(app), nullptr);
      EXPECT_EQ(managed_state<Counter>(app)->value, 3);

      // Elements of a braced list are evaluated from left to right, so all five operations run in
      // this order before the first result is checked.
      for (auto op : {window_show(*one), window_set_size(*one, {800, 600}), window_center(*one),
                      window_set_decorations(*one, false), window_set_focus(*one)}) {
        EXPECT_TRUE(op) << op.error().text;
      }
      auto navigate_to = url::parse_url("tovel-shell://localhost/frame.html");
      ASSERT_TRUE(navigate_to);
      EXPECT_TRUE(navigate_webview(*one, *navigate_to));
      // This is the only window, so closing it is what lets run_app return on the main thread.
      EXPECT_TRUE(window_close(*one));
    });
    return {};
  });
  worker.join();
  ASSERT_TRUE(ran) << ran.error().text;
  EXPECT_EQ(*ran, 0);
}

// Ends the loop by request while a window is still open and a worker keeps calling into it. The
// requested code 7 must become the result of run_app, and calls caught by the ending must return
// instead of blocking.
TEST(FrameworkWindows, ExitRequestEndsTheLoopAndNothingWaitsForever) {
  // The handle is copied out of the hook so that the window can be tried again after the loop has
  // ended.
  std::optional<WebviewWindow> kept;
  std::jthread worker;
  auto ran = run_app(test_context(), {}, [&](AppHandle app) -> Result<void> {
    auto window = create_webview_window(app, labelled("w"));
    // Returning the error from the hook makes it the error of run_app, so the assertion below
    // shows the cause.
    if (!window) return std::unexpected(window.error());
    kept = *window;
    worker = std::jthread([app, window = *window] {
      EXPECT_TRUE(send_to_event_loop(app, ExitRequest{7}));
      // Whether these reach the loop before it ends or not, each comes back.
      for (int i = 0; i < 100; ++i) (void)webview_url(window);
    });
    return {};
  });
  worker.join();
  ASSERT_TRUE(ran) << ran.error().text;
  EXPECT_EQ(*ran, 7);

  // After the end: every operation fails with a text, from any thread.
  ASSERT_TRUE(kept);
  // Nobody closed this window; the end of the loop did, and the handle that is left must report
  // it.
  EXPECT_FALSE(kept->is_open());
  auto shown = window_show(*kept);
  ASSERT_FALSE(shown);
  EXPECT_EQ(shown.error().text, "window \"w\" is closed");
  // The same handle is now used from a thread that never had a running loop. Operations on the old
  // window and attempts to create a new one must fail at once, and the join would hang if one of
  // them waited for the loop.
  std::thread([&] {
    EXPECT_FALSE(webview_url(*kept));
    EXPECT_FALSE(send_to_event_loop(kept->app(), ExitRequest{0}));
    auto late = create_webview_window(kept->app(), labelled("late"));
    ASSERT_FALSE(late);
    EXPECT_EQ(late.error().text, "event loop has ended");
  }).join();
}

TEST(FrameworkWindows, SetupHookErrorIsRunAppsError) {
  // The hook fails before a window exists, and its text comes back unchanged in place of an exit
  // code.
  auto ran =
      run_app(test_context(), {}, [](AppHandle) -> Result<void> { return fail("no main window"); });
  ASSERT_FALSE(ran);
  EXPECT_EQ(ran.error().text, "no main window");
}

}  // namespace
}  // namespace tovel::framework
