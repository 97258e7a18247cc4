#pragma once
// Printing an export's HTML through WebKit's print operation, in a web view of its own that
// the window never shows. Main thread only; the answer arrives later through done.
#include <functional>
#include <string>

#include <gtk/gtk.h>

#include "core/error.hpp"
#include "core/export/paper_size.hpp"
#include "platform/gtk/gtk_pdf_link_areas.hpp"

namespace quillion::gtk {

// The document's links, in order, once the PDF is written: the printer leaves them out.
using PrintDone = std::function<void(Result<std::vector<DocumentLink>>)>;

// Writes the pages as a PDF at pdfPath through GTK's "Print to File" printer, no dialog.
void printHtmlToPdf(const std::string& html, const std::string& baseUri, const std::string& pdfPath,
                    PaperSize paper, PrintDone done);

// Shows the system's print dialog, modal to parent, and prints as chosen there; done hears
// false when the user cancelled.
void printHtmlWithDialog(GtkWindow* parent, const std::string& html, const std::string& baseUri,
                         PaperSize paper, std::function<void(Result<bool>)> done);

}  // namespace quillion::gtk
