#pragma once
// Clickable links in a PDF that WebKit's printer wrote: it keeps the text but not the
// links, so the links' places are found in the pages' text (Poppler) and written into the
// file as link annotations (qpdf). Any thread; the file is one no one else writes.
#include <string>
#include <vector>

#include "core/error.hpp"
#include "platform/gtk/gtk_pdf_link_areas.hpp"

namespace quillion::gtk {

// Replaces the PDF at pdfPath by one whose links can be clicked; unchanged when none of the
// links was found in its text.
Result<void> addLinksToPdf(const std::string& pdfPath, const std::vector<DocumentLink>& links);

}  // namespace quillion::gtk
