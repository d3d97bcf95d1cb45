/* Test stand-in, preloaded into the shell under test (LD_PRELOAD); nothing of it is in the
 * product.
 *
 * - Xvfb has no camera or microphone, and WebKit refuses a media request without a device
 *   before any permission is asked. When the shell turns media streams on, this also turns on
 *   WebKit's mock capture devices (a camera, a microphone and a screen), so a page's camera
 *   or screen request reaches the shell's permission handler.
 * - A built-in page cannot report to the test site. Every load the shell starts is followed,
 *   and each finished or failed load is appended as one line ("finished URI" or
 *   "failed URI") to the file named by TOVEL_TEST_LOAD_LOG.
 *
 * It links nothing: the real functions are found at run time, so the preload is harmless in
 * the helper programs that inherit it. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>

typedef void* gpointer;
typedef int gboolean;
typedef const char gchar;

enum { LOAD_FINISHED = 3 };

static void* real(const char* name) { return dlsym(RTLD_NEXT, name); }

static void log_line(const char* what, const char* uri) {
  const char* path = getenv("TOVEL_TEST_LOAD_LOG");
  if (path == NULL || uri == NULL) return;
  FILE* f = fopen(path, "a");
  if (f == NULL) return;
  fprintf(f, "%s %s\n", what, uri);
  fclose(f);
}

static const char* view_uri(gpointer view) {
  const char* (*get_uri)(gpointer) =
      (const char* (*)(gpointer))dlsym(RTLD_DEFAULT, "webkit_web_view_get_uri");
  return get_uri ? get_uri(view) : NULL;
}

static void on_load_changed(gpointer view, int event, gpointer data) {
  (void)data;
  if (event == LOAD_FINISHED) log_line("finished", view_uri(view));
}

static gboolean on_load_failed(gpointer view, int event, const char* uri, gpointer error,
                               gpointer data) {
  (void)view, (void)event, (void)error, (void)data;
  log_line("failed", uri);
  return 0;
}

static void follow(gpointer view) {
  static gpointer followed[16];
  for (int i = 0; i < 16; ++i) {
    if (followed[i] == view) return;
    if (followed[i] == NULL) {
      followed[i] = view;
      unsigned long (*connect)(gpointer, const char*, void*, gpointer, void*, int) =
          (unsigned long (*)(gpointer, const char*, void*, gpointer, void*, int))dlsym(
              RTLD_DEFAULT, "g_signal_connect_data");
      connect(view, "load-changed", (void*)on_load_changed, NULL, NULL, 0);
      connect(view, "load-failed", (void*)on_load_failed, NULL, NULL, 0);
      return;
    }
  }
}

void webkit_web_view_load_uri(gpointer view, gchar* uri) {
  follow(view);
  ((void (*)(gpointer, gchar*))real("webkit_web_view_load_uri"))(view, uri);
}

void webkit_settings_set_enable_media_stream(gpointer settings, gboolean enabled) {
  ((void (*)(gpointer, gboolean))real("webkit_settings_set_enable_media_stream"))(settings,
                                                                                  enabled);
  void (*mock)(gpointer, gboolean) = (void (*)(gpointer, gboolean))dlsym(
      RTLD_DEFAULT, "webkit_settings_set_enable_mock_capture_devices");
  if (mock != NULL) mock(settings, enabled);
}
