/*
 * Builds the web view and the application window around it, and sets up what the desktop shows of
 * them: background, title, class and icons. The view is created first, with its context, session
 * and settings, and then handed to createAppWindow as the window's child. Neither function shows
 * the window; the caller presents it once the page has loaded. The window class and the icon path
 * are set per display, before the first window.
 */
#include "platform/gtk/gtk_window.hpp"

#include <string>

#include <gdk/x11/gdkx.h>

#include "platform/gtk/gtk_object.hpp"
#include "platform/gtk/gtk_spelling.hpp"

namespace quillion::gtk {
namespace {

// #12161C, opaque: window and web view show it until the page paints.
constexpr GdkRGBA background{18 / 255.0f, 22 / 255.0f, 28 / 255.0f, 1.0f};
// The same colour as background above; change both together, or the window and the still empty
// view show different shades.
constexpr const char* windowCss = "window.quillion { background-color: #12161C; }";

// The style sheet is added to the display once per process, with the first window; the class it
// selects on is set on each window.
void applyWindowStyle(GtkWidget* window) {
    static bool installed = false;
    if (!installed) {
        auto provider = adopt(gtk_css_provider_new());
        gtk_css_provider_load_from_data(provider.get(), windowCss, -1);
        gtk_style_context_add_provider_for_display(gtk_widget_get_display(window),
                                                   GTK_STYLE_PROVIDER(provider.get()),
                                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
        installed = true;
    }
    gtk_widget_add_css_class(window, "quillion");
}

// The page names the document and whether its words are on disk in its own title, so the
// taskbar and Alt+Tab tell one document from another.
void followPageTitle(WebKitWebView* view, GParamSpec*, gpointer window) {
    const char* title = webkit_web_view_get_title(view);
    // A missing or empty title, as before the page has set one, leaves the window's present title
    // in place.
    if (title != nullptr && *title != '\0') gtk_window_set_title(GTK_WINDOW(window), title);
}

}  // namespace

WebKitWebView* createWebView(const WebViewOptions& options) {
    auto settings = adopt(webkit_settings_new());
    webkit_settings_set_enable_developer_extras(settings.get(), options.developerExtras);
    webkit_settings_set_enable_back_forward_navigation_gestures(settings.get(), FALSE);
    if (!options.gpuCompositing) {
        webkit_settings_set_hardware_acceleration_policy(settings.get(),
                                                         WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    }

    // The context, session, content manager and automation flag can be given only at construction,
    // hence g_object_new with properties. The new view carries a floating reference, which the
    // window takes over when the view becomes its child.
    auto* view = WEBKIT_WEB_VIEW(g_object_new(
        WEBKIT_TYPE_WEB_VIEW, "web-context", options.context, "network-session",
        options.networkSession, "user-content-manager", options.contentManager, "settings",
        settings.get(), "is-controlled-by-automation", options.controlledByAutomation, nullptr));
    webkit_web_view_set_background_color(view, &background);
    installSpellingMenu(view);
    return view;
}

GtkWindow* createAppWindow(GtkApplication* application, WebKitWebView* view) {
    GtkWidget* window = gtk_window_new();
    // Belonging to the application keeps its main loop running for as long as the window exists.
    gtk_window_set_application(GTK_WINDOW(window), application);
    gtk_window_set_title(GTK_WINDOW(window), windowTitle);
    gtk_window_set_icon_name(GTK_WINDOW(window), iconName);
    gtk_window_set_default_size(GTK_WINDOW(window), initialWidth, initialHeight);
    // The size request acts as the lower limit when the user resizes; the default size above is
    // only the starting point.
    gtk_widget_set_size_request(window, minimumWidth, minimumHeight);
    applyWindowStyle(window);
    gtk_window_set_child(GTK_WINDOW(window), GTK_WIDGET(view));
    // Tied to the window's lifetime as well as the view's: the handler is disconnected when the
    // window goes, so it never gets a dead pointer.
    g_signal_connect_object(view, "notify::title", G_CALLBACK(followPageTitle), window, GConnectFlags(0));
    // GTK 4 cannot place windows on X11; centring is left to the window manager.
    return GTK_WINDOW(window);
}

void nameWindowClass() {
    GdkDisplay* display = gdk_display_get_default();
    // The check also fails for a null display and on Wayland, where this X11 call does not apply.
    if (GDK_IS_X11_DISPLAY(display)) gdk_x11_display_set_program_class(display, applicationId);
}

// Does something only in a build that defines both directories, and only when the running
// executable lies inside the build directory. An installed copy uses the icon theme as it is.
void addBuildTreeIcons() {
#if defined(QUILLION_BUILD_DIR) && defined(QUILLION_SOURCE_ICON_DIR)
    g_autofree char* executable = g_file_read_link("/proc/self/exe", nullptr);
    // The closing slash keeps a sibling folder from matching: with "/src/build/", a program in
    // "/src/build-old/" is not taken for this build.
    const std::string buildDir = QUILLION_BUILD_DIR "/";
    if (executable && std::string(executable).starts_with(buildDir)) {
        gtk_icon_theme_add_search_path(gtk_icon_theme_get_for_display(gdk_display_get_default()),
                                       QUILLION_SOURCE_ICON_DIR);
    }
#endif
}

}  // namespace quillion::gtk
