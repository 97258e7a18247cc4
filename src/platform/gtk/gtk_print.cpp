#include "platform/gtk/gtk_print.hpp"

#include <webkit/webkit.h>

#include "core/export_format.hpp"
#include "platform/gtk/gtk_object.hpp"

namespace quillion::gtk {
namespace {

// One print: the web view holding the export, alive until its operation has finished.
struct PrintJob {
    GObjectPtr<WebKitWebView> view;
    GObjectPtr<WebKitPrintOperation> operation;
    GObjectPtr<GtkPrintSettings> settings;
    GObjectPtr<GtkPageSetup> pageSetup;
    PrintDone done;
    std::string failure;
    bool started = false;
};

GObjectPtr<GtkPageSetup> pageSetupFor(PaperSize paper) {
    auto setup = adopt(gtk_page_setup_new());
    GtkPaperSize* size = gtk_paper_size_new(paper == PaperSize::letter ? GTK_PAPER_NAME_LETTER : GTK_PAPER_NAME_A4);
    gtk_page_setup_set_paper_size(setup.get(), size);
    gtk_paper_size_free(size);
    gtk_page_setup_set_top_margin(setup.get(), pageMarginMillimetres, GTK_UNIT_MM);
    gtk_page_setup_set_bottom_margin(setup.get(), pageMarginMillimetres, GTK_UNIT_MM);
    gtk_page_setup_set_left_margin(setup.get(), pageMarginMillimetres, GTK_UNIT_MM);
    gtk_page_setup_set_right_margin(setup.get(), pageMarginMillimetres, GTK_UNIT_MM);
    return setup;
}

void finish(PrintJob* job) {
    Result<void> result;
    if (!job->failure.empty()) result = fail(job->failure);
    PrintDone done = std::move(job->done);
    delete job;
    done(std::move(result));
}

void startPrinting(PrintJob* job) {
    job->started = true;
    job->operation = adopt(webkit_print_operation_new(job->view.get()));
    webkit_print_operation_set_print_settings(job->operation.get(), job->settings.get());
    webkit_print_operation_set_page_setup(job->operation.get(), job->pageSetup.get());
    g_signal_connect(job->operation.get(), "failed",
                     G_CALLBACK(+[](WebKitPrintOperation*, GError* error, gpointer data) {
                         static_cast<PrintJob*>(data)->failure =
                             std::string("print the PDF: ") + (error ? error->message : "unknown error");
                     }),
                     job);
    g_signal_connect(job->operation.get(), "finished",
                     // Let go of the operation once its own signal is over.
                     G_CALLBACK(+[](WebKitPrintOperation*, gpointer data) {
                         g_idle_add_once([](gpointer job) { finish(static_cast<PrintJob*>(job)); }, data);
                     }),
                     job);
    webkit_print_operation_print(job->operation.get());
}

}  // namespace

void printHtmlToPdf(const std::string& html, const std::string& baseUri, const std::string& pdfPath,
                    PaperSize paper, PrintDone done) {
    auto* job = new PrintJob;
    job->done = std::move(done);
    job->pageSetup = pageSetupFor(paper);
    job->settings = adopt(gtk_print_settings_new());
    gtk_print_settings_set_printer(job->settings.get(), "Print to File");
    gtk_print_settings_set(job->settings.get(), GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
    gtk_print_settings_set(job->settings.get(), GTK_PRINT_SETTINGS_OUTPUT_URI, fileUriOf(pdfPath).c_str());
    gtk_print_settings_set_paper_size(job->settings.get(), gtk_page_setup_get_paper_size(job->pageSetup.get()));

    // The export holds no script; its pictures load from file: addresses beside it.
    auto settings = adopt(webkit_settings_new());
    webkit_settings_set_enable_javascript(settings.get(), FALSE);
    webkit_settings_set_allow_file_access_from_file_urls(settings.get(), TRUE);
    auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "settings", settings.get(), nullptr));
    job->view = GObjectPtr<WebKitWebView>(WEBKIT_WEB_VIEW(g_object_ref_sink(view)));

    g_signal_connect(view, "load-failed",
                     G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent, char* uri, GError* error, gpointer data) -> gboolean {
                         auto* failed = static_cast<PrintJob*>(data);
                         if (failed->started) return FALSE;
                         failed->started = true;
                         failed->failure = std::string("lay out the export for printing: ") +
                                           (error ? error->message : uri);
                         g_idle_add_once([](gpointer job) { finish(static_cast<PrintJob*>(job)); }, failed);
                         return FALSE;
                     }),
                     job);
    g_signal_connect(view, "load-changed",
                     G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer data) {
                         auto* loaded = static_cast<PrintJob*>(data);
                         if (event == WEBKIT_LOAD_FINISHED && !loaded->started) startPrinting(loaded);
                     }),
                     job);
    webkit_web_view_load_html(view, html.c_str(), baseUri.c_str());
}

}  // namespace quillion::gtk
