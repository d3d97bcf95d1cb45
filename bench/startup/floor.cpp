// The floor of the start-up benchmark: the least a GTK program with one WebKit web view does
// to show a page. It has no framework, no scripts and no settings of its own.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  if (argc < 2) return 2;
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 800);
  GtkWidget* webview = webkit_web_view_new();
  gtk_container_add(GTK_CONTAINER(window), webview);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(webview), argv[1]);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
