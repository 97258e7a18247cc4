#include "platform/gtk/gtk_run.hpp"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string_view>

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include "bridge/gate.hpp"
#include "core/command_line.hpp"
#include "core/shell/background_work.hpp"
#include "platform/gtk/gtk_application.hpp"
#include "platform/gtk/gtk_automation.hpp"
#include "platform/gtk/gtk_bridge.hpp"
#include "platform/gtk/gtk_descriptor_limit.hpp"
#include "platform/gtk/gtk_close.hpp"
#include "platform/gtk/gtk_frame_images.hpp"
#include "platform/gtk/gtk_gl_probe.hpp"
#include "platform/gtk/gtk_main_window.hpp"
#include "platform/gtk/gtk_media_server.hpp"
#include "platform/gtk/gtk_navigation.hpp"
#include "platform/gtk/gtk_object.hpp"
#include "platform/gtk/gtk_page_crash.hpp"
#include "platform/gtk/gtk_script_tiers.hpp"
#include "platform/gtk/gtk_shell.hpp"
#include "platform/gtk/gtk_spelling.hpp"
#include "platform/gtk/gtk_steady_caret.hpp"
#include "platform/gtk/gtk_uri_scheme.hpp"
#include "platform/gtk/gtk_version.hpp"
#include "platform/gtk/gtk_window.hpp"
#include "platform/run.hpp"

namespace quillion::gtk {
namespace {

bool environmentAsks(const char* name) {
    const char* value = g_getenv(name);
    return value && std::string_view(value) == "1";
}

// The page's local storage lives in a folder named after the executable, so it survives
// restarts and a differently named build keeps its own.
GObjectPtr<WebKitNetworkSession> persistentSession() {
    const char* program = g_get_prgname();
    const char* folder = program ? program : "quillion";
    g_autofree char* data = g_build_filename(g_get_user_data_dir(), folder, nullptr);
    g_autofree char* cache = g_build_filename(g_get_user_cache_dir(), folder, nullptr);
    return adopt(webkit_network_session_new(data, cache));
}

void onLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    auto& main = *static_cast<MainWindow*>(data);
    if (event == WEBKIT_LOAD_FINISHED && !main.pageShown && main.window) {
        main.pageShown = true;
        gtk_window_present(main.window);
    }
}

void onWindowDestroyed(GtkWidget*, gpointer data) {
    auto& main = *static_cast<MainWindow*>(data);
    main.window = nullptr;
    main.view = nullptr;
}

// What the shell's threads use: made together, and left alive past Run when a thread is
// still blocked at the end.
struct ShellParts {
    explicit ShellParts(App& app)
        : secret(bridge::makeLaunchSecret()), shell(main, secret), bridge(app, work, main, secret) {}

    MainWindow main;
    const std::string secret;
    GtkShell shell;
    BackgroundWork work;
    GtkBridge bridge;
    SerialQueue handOvers;
    // Started with the first window; a second launch, which only hands over, opens no port.
    // Its token is apart from the secret: it shows in every media address the page writes.
    std::optional<GtkMediaServer> media;
};

// Everything the one window needs, wired together on the main thread.
struct WindowOpener {
    App& app;
    GtkShell& shell;
    GtkBridge& bridge;
    BackgroundWork& work;
    SerialQueue& handOvers;
    MainWindow& main;
    bool developerExtras;
    std::string pageCrash;  // why the page's web process ended, once it did
    std::string closeLoss;  // the unsaved edits the close could not keep, and why
    std::string mediaBase;  // where the page finds local media ("" for nowhere)

    WebKitWebView* open(GtkApplication* application, WebKitNetworkSession* session, bool automation) {
        auto contentManager = adopt(webkit_user_content_manager_new());
        bridge.install(contentManager.get(), mediaBase);
        const RenderingPlan rendering = planRendering(gdk_display_get_default());
        keepSteadyCaretStill(gtk_settings_get_default());
        WebKitWebView* view = createWebView({webkit_web_context_get_default(), session,
                                             contentManager.get(), automation, developerExtras,
                                             rendering.gpuCompositing});
        GtkWindow* window = createAppWindow(application, view);
        if (!rendering.gpuCompositing) keepFrameImagesWhileDrawing(window);
        main.window = window;
        main.view = view;
        g_signal_connect(window, "destroy", G_CALLBACK(onWindowDestroyed), &main);
        g_signal_connect(view, "load-changed", G_CALLBACK(onLoadChanged), &main);
        installNavigationPolicy(view);
        installFileDrop(window, [this](std::vector<std::string> paths) {
            // A drop opens like a second launch naming the files.
            handOvers.post([this, paths = std::move(paths)] { app.OpenFromArgs(paths); });
        });
        installClosePath(window, view,
                         {[this](const bridge::CloseReport& report) {
                              closeLoss = bridge::keepCloseReport(app, report).value_or("");
                              return closeLoss;
                          },
                          [this](const std::optional<bridge::HandedEdits>& handed) {
                              closeLoss = handed ? bridge::keepHandedEdits(app, *handed).value_or("") : "";
                              return closeLoss;
                          }});
        installPageCrashReport(view, [this](std::string error) { pageCrash = std::move(error); });
        if (automation) {
            g_signal_connect_swapped(view, "close", G_CALLBACK(gtk_window_close), window);
        }
        webkit_web_view_load_uri(view, std::string(bridge::appStartUrl).c_str());
        work.spawn([this] { app.Startup(&shell); });
        return view;
    }
};

}  // namespace

RunEnd Run(App& app, int argc, char** argv) {
    // Answered here, before any display or session bus: it works on a machine without either
    // and never reaches a running instance.
    if (asksForVersion(argc, argv)) {
        std::printf("%s\n", versionText().c_str());
        return {};
    }
    const bool automation = environmentAsks("QUILLION_AUTOMATION");
    const bool inspector = environmentAsks("QUILLION_INSPECTOR");
    // Either variable opens the page to remote inspection even with developer extras off.
    // The automation driver reaches the program through the first one.
    if (!inspector && !automation) {
        g_unsetenv("WEBKIT_INSPECTOR_SERVER");
    }
    if (!inspector) {
        g_unsetenv("WEBKIT_INSPECTOR_HTTP_SERVER");
    }
    limitPageScriptTiers();
    // Before anything opens a descriptor, and before the web view's processes inherit it.
    raiseDescriptorLimit();
    if (!gtk_init_check()) {
        return {fail("cannot open the display: start Quillion from a graphical session")};
    }

    auto parts = std::make_unique<ShellParts>(app);
    MainWindow& main = parts->main;
    GtkShell& shell = parts->shell;
    BackgroundWork& work = parts->work;
    SerialQueue& handOvers = parts->handOvers;
    GObjectPtr<WebKitNetworkSession> session;
    int status = 0;
    bool settled = true;
    std::string pageCrash;
    std::string closeLoss;
    {
        WindowOpener opener{app, shell, parts->bridge, work, handOvers, main, inspector, {}, {}, {}};
        LaunchHandlers handlers;
        handlers.firstLaunch = [&](GtkApplication* application) {
            // No window runs to tell it to: the terminal hears of files Quillion cannot open.
            const std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
            for (const std::string& refused : notMarkdownFiles(args)) {
                std::fprintf(stderr, "quillion: %s\n", refused.c_str());
            }
            addBuildTreeIcons();
            nameWindowClass();
            WebKitWebContext* context = webkit_web_context_get_default();
            registerAppScheme(context, app.Assets());
            // Off only for the bench, which measures what checking costs a key.
            if (!environmentAsks("QUILLION_BENCH_NO_SPELL_CHECKING")) enableSpellChecking(context);
            opener.mediaBase = parts->media.emplace(bridge::makeLaunchSecret()).base();
            if (!automation) {
                session = persistentSession();
                opener.open(application, session.get(), false);
                return;
            }
            // No window until the driver asks for one; the hold keeps the process up till then.
            g_application_hold(G_APPLICATION(application));
            allowAutomation(context, [&, application](WebKitNetworkSession* driverSession) {
                if (main.view) {
                    return main.view;
                }
                WebKitWebView* view = opener.open(application, driverSession, true);
                g_application_release(G_APPLICATION(application));
                return view;
            });
        };
        handlers.laterLaunch = [&](std::vector<std::string> args, std::string workingDirectory) {
            handOvers.post([&app, args = std::move(args), workingDirectory = std::move(workingDirectory)] {
                app.OpenFromArgs(args, workingDirectory);
            });
        };
        GtkLauncher launcher(!automation, std::move(handlers));
        status = launcher.run(argc, argv);

        shell.close();
        const Deadline deadline = std::chrono::steady_clock::now() + shutdownGrace;
        const bool handOversEnded = handOvers.stop(deadline);
        settled = work.waitForAll(deadline) && handOversEnded;
        pageCrash = std::move(opener.pageCrash);
        closeLoss = std::move(opener.closeLoss);
    }
    RunEnd end;
    if (status != 0) {
        end.result = fail("the application could not start (status " + std::to_string(status) + ")");
    } else if (!pageCrash.empty()) {
        end.result = fail(pageCrash);
    } else if (!closeLoss.empty()) {
        end.result = fail(closeLoss);
    }
    if (!settled) {
        // A call blocked for good (a file that never answers) still uses these; they stay
        // alive until the caller ends the process.
        (void)parts.release();
        end.callsStillRunning = true;
        return end;
    }
    // Hops queued by threads that have now ended find no window and do nothing.
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    return end;
}

}  // namespace quillion::gtk

namespace quillion {

std::vector<std::string> commandLineArguments(int argc, char** argv) {
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

RunEnd runShell(App& app, int argc, char** argv, void (*)(const std::string&)) {
    return gtk::Run(app, argc, argv);
}

}  // namespace quillion
