#pragma once
// A PDF that WebKit's printer wrote, finished: its links made clickable and each font
// embedded once (gtk_pdf_fonts.hpp). The printer keeps the text but not the links, so the
// links' places are found in the pages' text (Poppler) and written into the file as link
// annotations (qpdf). Any thread; the file is one no one else writes.
#include <string>
#include <vector>

#include "core/error.hpp"
#include "platform/gtk/gtk_pdf_link_areas.hpp"

namespace quillion::gtk {

// Replaces the PDF at pdfPath by one whose links can be clicked, those found in its text,
// and whose fonts are embedded once each.
Result<void> finishPrintedPdf(const std::string& pdfPath, const std::vector<DocumentLink>& links);

}  // namespace quillion::gtk
