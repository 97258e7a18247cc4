/*
 * Turns the printer's PDF into the finished one in two passes. Poppler first reads each page's
 * characters and boxes, from which findLinkAreas works out the clickable areas; qpdf then opens
 * the same file, adds an annotation for each area and has the fonts reduced. The result goes to a
 * second file beside the first and takes its place by a rename at the very end, so an error on the
 * way leaves the printer's PDF as it was. Page numbers tie the passes together and count from zero
 * in both.
 */
#include "platform/gtk/gtk_pdf_links.hpp"

#include <cstdio>
#include <exception>

#include <poppler.h>
// qpdf's headers without its old smart pointer: only std::shared_ptr is used here.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include "core/export/export_format.hpp"
#include "platform/gtk/gtk_object.hpp"
#include "platform/gtk/gtk_pdf_fonts.hpp"

namespace quillion::gtk {
namespace {

// Each page's characters and their boxes, as Poppler reads them: from the top left.
Result<std::vector<PageText>> readPageTexts(const std::string& pdfPath) {
    g_autoptr(GError) error = nullptr;
    auto document = adopt(poppler_document_new_from_file(fileUriOf(pdfPath).c_str(), nullptr, &error));
    if (!document) return fail("read the PDF back to place its links: " + std::string(error ? error->message : pdfPath));
    std::vector<PageText> pages;
    const int count = poppler_document_get_n_pages(document.get());
    for (int index = 0; index < count; ++index) {
        auto page = adopt(poppler_document_get_page(document.get(), index));
        PageText text;
        g_autofree char* characters = page ? poppler_page_get_text(page.get()) : nullptr;
        PopplerRectangle* boxes = nullptr;
        guint boxCount = 0;
        if (characters && poppler_page_get_text_layout(page.get(), &boxes, &boxCount)) {
            const char* at = characters;
            // Poppler gives one box for each character, not for each byte, so the text pointer
            // moves by whole UTF-8 characters to stay in step with the boxes.
            for (guint i = 0; i < boxCount && *at != '\0'; ++i) {
                const PopplerRectangle& box = boxes[i];
                text.characters.push_back({g_utf8_get_char(at), {static_cast<float>(box.x1), static_cast<float>(box.y1),
                                                                 static_cast<float>(box.x2), static_cast<float>(box.y2)}});
                at = g_utf8_next_char(at);
            }
            g_free(boxes);
        }
        // A page that could not be read still gets an empty entry: leaving it out would shift the
        // index of the pages after it and put their links on the wrong page.
        pages.push_back(std::move(text));
    }
    return pages;
}

// The annotation becomes an object of its own in pdf, and the caller's array holds a reference to
// it; the action stays inside it.
QPDFObjectHandle linkAnnotation(QPDF& pdf, const QPDFObjectHandle::Rectangle& area, const std::string& address) {
    auto action = QPDFObjectHandle::newDictionary();
    action.replaceKey("/S", QPDFObjectHandle::newName("/URI"));
    action.replaceKey("/URI", QPDFObjectHandle::newString(address));
    auto annotation = QPDFObjectHandle::newDictionary();
    annotation.replaceKey("/Type", QPDFObjectHandle::newName("/Annot"));
    annotation.replaceKey("/Subtype", QPDFObjectHandle::newName("/Link"));
    annotation.replaceKey("/Rect", QPDFObjectHandle::newFromRectangle(area));
    // No frame drawn around the link: the page already shows it as the preview does.
    annotation.replaceKey("/Border", QPDFObjectHandle::parse("[0 0 0]"));
    annotation.replaceKey("/A", action);
    return pdf.makeIndirectObject(annotation);
}

}  // namespace

Result<void> finishPrintedPdf(const std::string& pdfPath, const std::vector<DocumentLink>& links) {
    std::vector<LinkArea> areas;
    // Without links the text pass is skipped, but the file is still rewritten for its fonts.
    if (!links.empty()) {
        // A long document's characters take hundreds of megabytes: gone before qpdf starts.
        auto pages = readPageTexts(pdfPath);
        if (!pages) return tl::unexpected(pages.error());
        areas = findLinkAreas(links, *pages);
    }
    // qpdf reads from the source file while it writes, so the output cannot go straight to
    // pdfPath.
    const std::string finished = pdfPath + ".finished";
    try {
        QPDF pdf;
        pdf.processFile(pdfPath.c_str());
        std::vector<QPDFPageObjectHelper> pageObjects = QPDFPageDocumentHelper(pdf).getAllPages();
        for (const LinkArea& area : areas) {
            if (area.pageIndex >= pageObjects.size()) continue;
            QPDFObjectHandle page = pageObjects[area.pageIndex].getObjectHandle();
            // PDF measures from the bottom left of the page's media box.
            const QPDFObjectHandle::Rectangle media = pageObjects[area.pageIndex].getMediaBox().getArrayAsRectangle();
            // The vertical axis flips, so the area's bottom gives the lower edge. On a page 842
            // high starting at 0, an area from top 100 to bottom 112 becomes 730 to 742.
            const QPDFObjectHandle::Rectangle box(media.llx + area.box.left, media.ury - area.box.bottom,
                                                  media.llx + area.box.right, media.ury - area.box.top);
            QPDFObjectHandle annotations = page.getKey("/Annots");
            // The handle shares the array it points to, so appending after replaceKey still
            // reaches the page. A second area on the same page finds this array and adds to it.
            if (!annotations.isArray()) {
                annotations = QPDFObjectHandle::newArray();
                page.replaceKey("/Annots", annotations);
            }
            annotations.appendItem(linkAnnotation(pdf, box, area.address));
        }
        // Has to come before the write, which saves pdf as it stands in memory. An exception from
        // it ends in the catch below like qpdf's own.
        embedEachFontOnce(pdf);
        QPDFWriter writer(pdf, finished.c_str());
        // The printer's compressed streams are copied as they are; the new ones and the
        // objects between them are compressed.
        writer.setDecodeLevel(qpdf_dl_none);
        writer.setCompressStreams(true);
        writer.setObjectStreamMode(qpdf_o_generate);
        writer.write();
    } catch (const std::exception& error) {
        // A half-written file may be left when the writer throws; pdfPath has not been touched
        // yet.
        std::remove(finished.c_str());
        return fail(std::string("finish the printed PDF: ") + error.what());
    }
    if (std::rename(finished.c_str(), pdfPath.c_str()) != 0) {
        std::remove(finished.c_str());
        return fail("finish the printed PDF: could not replace " + pdfPath);
    }
    return {};
}

}  // namespace quillion::gtk
