/*
 * Prints an HTML document through a web view that is never placed in a window, either straight to
 * a PDF file or by way of the print dialog. Both entry points create a heap-allocated job and load
 * the page. When the load ends, the links are collected if a PDF is wanted, and then the print
 * operation starts. Signals and idle callbacks carry the job as a bare pointer, so it has to reach
 * finishLater exactly once, by a failed load, a cancelled dialog or the operation's end; finish
 * then deletes it and reports. GTK's main loop has to run for any of this to advance.
 */
#include "platform/gtk/gtk_print.hpp"

#include <webkit/webkit.h>

#include "core/export/export_format.hpp"
#include "platform/gtk/gtk_object.hpp"

namespace quillion::gtk {
namespace {

// One print: the web view holding the export, alive until its operation has finished.
// parent set: the system's print dialog first, modal to it; else straight to the settings.
struct PrintJob {
    GObjectPtr<WebKitWebView> view;
    GObjectPtr<WebKitPrintOperation> operation;
    GObjectPtr<GtkPrintSettings> settings;
    GObjectPtr<GtkPageSetup> pageSetup;
    GObjectPtr<GtkWindow> parent;
    // The steps go by this flag and not by parent, which stays null when a dialog is asked for
    // without a window.
    bool withDialog = false;
    std::function<void(Result<bool>, std::vector<DocumentLink>)> done;
    std::vector<DocumentLink> links;
    // Any text here makes the result an error, whatever printed says.
    std::string failure;
    // Cleared only when the dialog is cancelled, which is reported as a false result and not as an
    // error.
    bool printed = true;
    // Set by the first signal that settles the load, so that a later one cannot start or end the
    // job again.
    bool started = false;
};

GObjectPtr<GtkPageSetup> pageSetupFor(PaperSize paper) {
    auto setup = adopt(gtk_page_setup_new());
    GtkPaperSize* size = gtk_paper_size_new(paper == PaperSize::letter ? GTK_PAPER_NAME_LETTER : GTK_PAPER_NAME_A4);
    // The setup keeps its own copy of the size, so this one is freed here.
    gtk_page_setup_set_paper_size(setup.get(), size);
    gtk_paper_size_free(size);
    gtk_page_setup_set_top_margin(setup.get(), pageMarginMillimetres, GTK_UNIT_MM);
    gtk_page_setup_set_bottom_margin(setup.get(), pageMarginMillimetres, GTK_UNIT_MM);
    gtk_page_setup_set_left_margin(setup.get(), pageMarginMillimetres, GTK_UNIT_MM);
    gtk_page_setup_set_right_margin(setup.get(), pageMarginMillimetres, GTK_UNIT_MM);
    return setup;
}

void finish(PrintJob* job) {
    Result<bool> result = job->printed;
    if (!job->failure.empty()) result = fail(job->failure);
    // The callback and links are moved out before the delete because they live in the job. The
    // callback runs last, with the view and the operation already released, and may itself start
    // another print.
    auto done = std::move(job->done);
    auto links = std::move(job->links);
    delete job;
    done(std::move(result), std::move(links));
}

// Later, once the signal that ended the job is over: the job's objects go with it.
void finishLater(PrintJob* job) {
    g_idle_add_once([](gpointer data) { finish(static_cast<PrintJob*>(data)); }, job);
}

void startPrinting(PrintJob* job) {
    job->operation = adopt(webkit_print_operation_new(job->view.get()));
    webkit_print_operation_set_print_settings(job->operation.get(), job->settings.get());
    webkit_print_operation_set_page_setup(job->operation.get(), job->pageSetup.get());
    // This handler just records the message. WebKit emits "finished" after "failed" as well, and
    // that signal ends the job; ending it here too would delete it twice.
    g_signal_connect(job->operation.get(), "failed",
                     G_CALLBACK(+[](WebKitPrintOperation*, GError* error, gpointer data) {
                         static_cast<PrintJob*>(data)->failure =
                             std::string("print: ") + (error ? error->message : "unknown error");
                     }),
                     job);
    g_signal_connect(job->operation.get(), "finished",
                     G_CALLBACK(+[](WebKitPrintOperation*, gpointer data) { finishLater(static_cast<PrintJob*>(data)); }),
                     job);
    // Both handlers are connected by now, so no outcome of the print can be missed.
    if (!job->withDialog) {
        webkit_print_operation_print(job->operation.get());
        return;
    }
    // The dialog runs its own loop; a cancelled one prints nothing and finishes nothing.
    if (webkit_print_operation_run_dialog(job->operation.get(), job->parent.get()) ==
        WEBKIT_PRINT_OPERATION_RESPONSE_CANCEL) {
        // No "finished" signal comes after a cancel, so the job is ended here. With any other
        // answer that signal does it.
        job->printed = false;
        finishLater(job);
    }
}

// Every link that leaves the document, in document order: its text, its whole address and
// the last of its paragraph's text before it.
constexpr const char* linksScript =
    "Array.from(document.querySelectorAll('a[href]'))"
    ".filter((a) => !a.getAttribute('href').startsWith('#'))"
    ".map((a) => {"
    "  const block = a.parentElement.closest('p, li, td, th, h1, h2, h3, h4, h5, h6, blockquote') || document.body;"
    "  const before = document.createRange();"
    "  before.setStart(block, 0);"
    "  before.setEndBefore(a);"
    "  return [a.textContent, a.href, before.toString().slice(-32)];"
    "})";

std::vector<DocumentLink> linksOf(JSCValue* value) {
    std::vector<DocumentLink> links;
    // Anything but an array counts as no links, and the print goes on without them.
    if (value == nullptr || !jsc_value_is_array(value)) return links;
    auto length = adopt(jsc_value_object_get_property(value, "length"));
    const int count = jsc_value_to_int32(length.get());
    for (int i = 0; i < count; ++i) {
        auto link = adopt(jsc_value_object_get_property_at_index(value, static_cast<guint>(i)));
        // The positions 0, 1 and 2 follow the order in which linksScript returns text, address and
        // text before; change both together.
        auto text = adopt(jsc_value_object_get_property_at_index(link.get(), 0));
        auto address = adopt(jsc_value_object_get_property_at_index(link.get(), 1));
        auto before = adopt(jsc_value_object_get_property_at_index(link.get(), 2));
        g_autofree char* textString = jsc_value_to_string(text.get());
        g_autofree char* addressString = jsc_value_to_string(address.get());
        g_autofree char* beforeString = jsc_value_to_string(before.get());
        links.push_back({textString ? textString : "", addressString ? addressString : "", beforeString ? beforeString : ""});
    }
    return links;
}

// The dialog's print goes to paper or wherever the user sends it: only a PDF written here
// gets its links back.
void collectLinksThenPrint(PrintJob* job) {
    if (job->withDialog) {
        g_idle_add_once([](gpointer job) { startPrinting(static_cast<PrintJob*>(job)); }, job);
        return;
    }
    // Returns at once, and the answer arrives in the callback. The job stays alive meanwhile,
    // since nothing ends it between the finished load and startPrinting.
    webkit_web_view_evaluate_javascript(
        job->view.get(), linksScript, -1, nullptr, nullptr, nullptr,
        [](GObject* view, GAsyncResult* result, gpointer data) {
            auto* job = static_cast<PrintJob*>(data);
            g_autoptr(GError) error = nullptr;
            auto value = adopt(webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error));
            // Without them the pages still print; their links just cannot be clicked.
            if (value) job->links = linksOf(value.get());
            else g_warning("could not read the export's links: %s", error ? error->message : "no answer");
            // Outside the view's signal: the print dialog runs a loop of its own.
            g_idle_add_once([](gpointer job) { startPrinting(static_cast<PrintJob*>(job)); }, job);
        },
        job);
}

void loadForPrinting(PrintJob* job, const std::string& html, const std::string& baseUri) {
    // The export holds no script (any it held would be dropped as it is read); only the
    // program's own look for the links runs. Its pictures load from file: addresses beside it.
    auto settings = adopt(webkit_settings_new());
    // Turns off scripts in the page's markup only, so evaluating linksScript from the program
    // still works.
    webkit_settings_set_enable_javascript_markup(settings.get(), FALSE);
    webkit_settings_set_allow_file_access_from_file_urls(settings.get(), TRUE);
    auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "settings", settings.get(), nullptr));
    // A new widget has a floating reference. No container takes this one, so it is sunk here and
    // the job becomes the view's owner.
    job->view = GObjectPtr<WebKitWebView>(WEBKIT_WEB_VIEW(g_object_ref_sink(view)));

    g_signal_connect(view, "load-failed",
                     G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent, char* uri, GError* error, gpointer data) -> gboolean {
                         auto* failed = static_cast<PrintJob*>(data);
                         // The load can end just once for the job: WebKit also reports a failed
                         // load as finished, and without this flag the other handler would go on
                         // to print a page that did not load.
                         if (failed->started) return FALSE;
                         failed->started = true;
                         failed->failure = std::string("lay out the document for printing: ") +
                                           (error ? error->message : uri);
                         finishLater(failed);
                         // FALSE leaves WebKit's own handling of the error in place.
                         return FALSE;
                     }),
                     job);
    g_signal_connect(view, "load-changed",
                     G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer data) {
                         auto* loaded = static_cast<PrintJob*>(data);
                         // The signal comes for several stages of a load; before the last one,
                         // pictures may still be missing from the layout.
                         if (event != WEBKIT_LOAD_FINISHED || loaded->started) return;
                         loaded->started = true;
                         collectLinksThenPrint(loaded);
                     }),
                     job);
    // Comes after the handlers are connected, so that they see every stage. An empty base address
    // is passed as null, for which WebKit uses about:blank.
    webkit_web_view_load_html(view, html.c_str(), baseUri.empty() ? nullptr : baseUri.c_str());
}

PrintJob* newJob(PaperSize paper) {
    auto* job = new PrintJob;
    job->pageSetup = pageSetupFor(paper);
    job->settings = adopt(gtk_print_settings_new());
    // The size is taken from the page setup, so the settings and the setup cannot disagree about
    // the paper.
    gtk_print_settings_set_paper_size(job->settings.get(), gtk_page_setup_get_paper_size(job->pageSetup.get()));
    return job;
}

}  // namespace

void printHtmlToPdf(const std::string& html, const std::string& baseUri, const std::string& pdfPath,
                    PaperSize paper, PrintDone done) {
    PrintJob* job = newJob(paper);
    job->done = [done = std::move(done)](Result<bool> result, std::vector<DocumentLink> links) {
        // This tests for an error, not for the bool inside: a result holding false would pass.
        // Without a dialog nothing sets it to false.
        if (!result) return done(tl::unexpected(result.error()));
        done(std::move(links));
    };
    gtk_print_settings_set_printer(job->settings.get(), "Print to File");
    gtk_print_settings_set(job->settings.get(), GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
    // The setting takes a URI, so the path is converted first.
    gtk_print_settings_set(job->settings.get(), GTK_PRINT_SETTINGS_OUTPUT_URI, fileUriOf(pdfPath).c_str());
    loadForPrinting(job, html, baseUri);
}

void printHtmlWithDialog(GtkWindow* parent, const std::string& html, const std::string& baseUri,
                         PaperSize paper, std::function<void(Result<bool>)> done) {
    PrintJob* job = newJob(paper);
    // The links are dropped here, as none are collected for a dialog. The caller gets true for
    // printed, false for cancelled, or an error.
    job->done = [done = std::move(done)](Result<bool> result, std::vector<DocumentLink>) { done(std::move(result)); };
    job->withDialog = true;
    // The dialog opens only after the page has loaded, so the job holds its own reference to keep
    // the window object alive until then.
    if (parent != nullptr) job->parent = retain(parent);
    loadForPrinting(job, html, baseUri);
}

}  // namespace quillion::gtk
