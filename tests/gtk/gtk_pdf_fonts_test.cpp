/*
 * Builds two-page PDFs with qpdf in which several font objects carry the same TrueType program,
 * runs embedEachFontOnce or finishPrintedPdf over them, and checks what remains. Small helpers
 * make the streams, fonts and pages; printedPdf puts them together and returns handles into the
 * caller's QPDF, so a test sees through them what the merge did to the same objects. HarfBuzz
 * reads glyph outlines from the programs, and Poppler reads the text back. Poppler loads from a
 * path here, so a document has to be written to a scratch file before its text can be compared.
 */
#include "platform/gtk/gtk_pdf_fonts.hpp"
#include "platform/gtk/gtk_pdf_links.hpp"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <vector>
#include <string>

#include <unistd.h>

#include <glib.h>
#include <gtest/gtest.h>
#include <hb.h>
#include <poppler.h>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

namespace quillion::gtk {
namespace {

// The glyph numbers written out below hold for these two files; another font here may need other
// numbers.
const std::string regular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string bold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// A file that cannot be opened gives an empty string, not an error, so the tests ask
// fontsInstalled first.
std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Decodes the general-purpose filters such as Flate, so a comparison sees the font's own bytes
// whether or not the stream was compressed.
std::string streamData(QPDFObjectHandle stream) {
    auto data = stream.getStreamData(qpdf_dl_generalized);
    return {reinterpret_cast<const char*>(data->getBuffer()), data->getSize()};
}

// The dictionary is given in PDF syntax and copied in key by key, which leaves the entries qpdf
// itself keeps in the stream's dictionary in place. The stream belongs to the given pdf.
QPDFObjectHandle stream(QPDF& pdf, const std::string& data, const std::string& dictionary = "<< >>") {
    auto made = QPDFObjectHandle::newStream(&pdf, data);
    for (const auto& [key, value] : QPDFObjectHandle::parse(dictionary).getDictAsMap()) made.getDict().replaceKey(key, value);
    return made;
}

// A composite TrueType font as the printer writes one: its own copy of the whole program.
QPDFObjectHandle font(QPDF& pdf, const std::string& name, const std::string& program, const std::string& widths,
                      const std::string& toUnicode) {
    auto descriptor = QPDFObjectHandle::parse("<< /Type /FontDescriptor /Flags 4 /FontBBox [0 0 1000 1000] "
                                              "/ItalicAngle 0 /Ascent 900 /Descent -200 /CapHeight 700 /StemV 80 >>");
    descriptor.replaceKey("/FontName", QPDFObjectHandle::newName("/" + name));
    // A stream must be an indirect object in a PDF; newStream has already made it one, so what is
    // stored here is a reference.
    descriptor.replaceKey("/FontFile2", stream(pdf, program));
    // With the identity map here and Identity-H below, a two-byte code in a page's text is the
    // glyph number itself: <0024> draws glyph 0x24. /DW 0 gives no width to a glyph that /W leaves
    // out.
    auto cidFont = QPDFObjectHandle::parse("<< /Type /Font /Subtype /CIDFontType2 /CIDToGIDMap /Identity /DW 0 "
                                           "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> >>");
    cidFont.replaceKey("/BaseFont", QPDFObjectHandle::newName("/" + name));
    cidFont.replaceKey("/W", QPDFObjectHandle::parse(widths));
    cidFont.replaceKey("/FontDescriptor", pdf.makeIndirectObject(descriptor));
    auto type0 = QPDFObjectHandle::parse("<< /Type /Font /Subtype /Type0 /Encoding /Identity-H >>");
    type0.replaceKey("/BaseFont", QPDFObjectHandle::newName("/" + name));
    type0.replaceKey("/DescendantFonts", QPDFObjectHandle::newArray({pdf.makeIndirectObject(cidFont)}));
    // The caller passes just the bfchar or bfrange sections; the frame around them declares that
    // codes are two bytes long. A reader gets its text from this map, since a glyph number alone
    // names no character.
    type0.replaceKey("/ToUnicode", stream(pdf, "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
                                               "1 begincodespacerange <0000> <FFFF> endcodespacerange\n" +
                                                   toUnicode + "\nendcmap end end\n"));
    return pdf.makeIndirectObject(type0);
}

void addPage(QPDF& pdf, const std::string& content, QPDFObjectHandle resources) {
    auto page = QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 300 200] >>");
    page.replaceKey("/Contents", stream(pdf, content));
    page.replaceKey("/Resources", resources);
    // The false appends the page at the end, so pages are numbered in the order of the calls.
    QPDFPageDocumentHelper(pdf).addPage(QPDFPageObjectHelper(pdf.makeIndirectObject(page)), false);
}

// The names carry their slash, as in "/F1". Fonts go in as references, so two names given the same
// font lead to one object.
QPDFObjectHandle fontResources(const std::map<std::string, QPDFObjectHandle>& fonts) {
    auto named = QPDFObjectHandle::newDictionary();
    for (const auto& [name, font] : fonts) named.replaceKey(name, font);
    auto resources = QPDFObjectHandle::newDictionary();
    resources.replaceKey("/Font", named);
    return resources;
}

// Follows the references anew at each call, so after a merge it returns the program the font uses
// now, not the one it was made with.
QPDFObjectHandle programOf(QPDFObjectHandle type0) {
    return type0.getKey("/DescendantFonts").getArrayItem(0).getKey("/FontDescriptor").getKey("/FontFile2");
}

// The box of the glyph's outline in the program, empty when it draws nothing.
struct Outline {
    // The top is measured upwards from the baseline and the height runs down from it, so a drawn
    // glyph has a negative height. That is why drawn() asks whether the width is zero and not
    // whether the height is positive.
    int left, top, width, height;
    bool operator==(const Outline&) const = default;
    bool drawn() const { return width != 0; }
};
Outline outlineOf(const std::string& program, unsigned glyph) {
    // The blob borrows the string's bytes without copying them, so the program must outlive it;
    // everything made from it is released before the return.
    hb_blob_t* blob = hb_blob_create(program.data(), static_cast<unsigned>(program.size()), HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    // Index 0 is the font itself, or the first one when the program is a collection.
    hb_face_t* face = hb_face_create(blob, 0);
    hb_font_t* font = hb_font_create(face);
    // A glyph without an outline leaves zeros here, which drawn() reports as not drawn.
    hb_glyph_extents_t extents{};
    hb_font_get_glyph_extents(font, glyph, &extents);
    const Outline outline{extents.x_bearing, extents.y_bearing, extents.width, extents.height};
    hb_font_destroy(font);
    hb_face_destroy(face);
    hb_blob_destroy(blob);
    return outline;
}

std::string pageText(PopplerDocument* document, int index) {
    PopplerPage* page = poppler_document_get_page(document, index);
    // Poppler hands over a newly allocated string, which is copied and then freed; g_free accepts
    // null.
    gchar* text = poppler_page_get_text(page);
    std::string found = text ? text : "";
    g_free(text);
    g_object_unref(page);
    return found;
}

// The process id keeps test runs at the same time apart, and the name keeps the tests of one run
// apart. The caller removes the file.
std::filesystem::path scratchPdf(const std::string& name) {
    return std::filesystem::temp_directory_path() / ("quillion-pdf-fonts-" + std::to_string(::getpid()) + "-" + name + ".pdf");
}

void write(QPDF& pdf, const std::filesystem::path& path) {
    QPDFWriter writer(pdf, path.c_str());
    writer.write();
}

// The text a reader finds on each page.
std::vector<std::string> pageTexts(const std::filesystem::path& path) {
    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
    PopplerDocument* document = poppler_document_new_from_file(uri, nullptr, nullptr);
    g_free(uri);
    std::vector<std::string> texts;
    // A document that does not open gives an empty list, so the comparison with the expected pages
    // fails instead of the helper crashing.
    if (document == nullptr) return texts;
    for (int i = 0; i < poppler_document_get_n_pages(document); ++i) texts.push_back(pageText(document, i));
    g_object_unref(document);
    return texts;
}

// Each line break comes from the drawing heights: on the first page "A" is at 100 and "-" at 50,
// on the second the form's "abc" is at 100 and the bold "A" at 20.
const std::vector<std::string> printedTexts = {"A\n-", "abc\nA"};

// These are handles to objects of the QPDF given to printedPdf, to be used only while that QPDF
// lives.
struct PrintedFonts {
    QPDFObjectHandle first, second, bold, form;
};

// The printer's usual shape: one font object per typeface that drew, each with the whole
// program; text on the pages and in a form they draw, under q/Q, with Tj and TJ.
PrintedFonts printedPdf(QPDF& pdf, const std::string& program) {
    pdf.emptyPDF();
    // Glyphs 0x24 "A", 0x44-0x46 "abc", 0x10 "-"; widths beyond the drawn ones are the
    // printer's filler for glyphs it never drew, and must not leak into the merged font.
    QPDFObjectHandle first = font(pdf, "BAAAAA+DejaVuSans", program, "[ 16 [ 361 ] 36 [ 684 ] ]",
                                  "1 beginbfchar <0024> <0041> endbfchar 1 beginbfchar <0010> <002D> endbfchar");
    // This /W form gives 613 to every glyph from 30 to 70. That includes glyph 36, "A", which the
    // first font puts at 684, so the merged width has to come from the font that drew the glyph.
    // The bfrange maps 0x44 to 0x46 onto "a" to "c".
    QPDFObjectHandle second = font(pdf, "BAAAAA+DejaVuSans", program, "[ 30 70 613 ]",
                                   "1 beginbfrange <0044> <0046> <0061> endbfrange");
    QPDFObjectHandle boldFont = font(pdf, "AAAAAA+DejaVuSans-Bold", fileText(bold), "[ 36 [ 774 ] ]",
                                     "1 beginbfchar <0024> <0041> endbfchar");
    // One font under two names, and its codes in two spellings: <0024> in hex, and (\000\020) in
    // octal escapes for the bytes 00 10, glyph 0x10. Q also drops the font set after q, so the
    // second text sets its own.
    addPage(pdf, "q BT /F1 12 Tf 10 100 Td <0024> Tj ET Q BT /F2 12 Tf 10 50 Td (\\000\\020) Tj ET",
            fontResources({{"/F1", first}, {"/F2", first}}));
    // The -20 between the strings only moves the pen, by 20/1000 of the font size or 0.2 points;
    // the glyphs drawn are still 0x44, 0x45 and 0x46.
    QPDFObjectHandle form = stream(pdf, "BT /F3 10 Tf 10 100 Td [ <00440045> -20 <0046> ] TJ ET",
                                   "<< /Type /XObject /Subtype /Form /BBox [0 0 300 200] >>");
    // /F3 is named in the form's own resources and not in the page's, so the glyphs of "abc" are
    // found, and the name redirected, only by going into the form.
    form.getDict().replaceKey("/Resources", fontResources({{"/F3", second}}));
    auto page2 = fontResources({{"/F9", boldFont}});
    page2.replaceKey("/XObject", QPDFObjectHandle::parse("<< >>"));
    // getKey returns a handle to the same dictionary, so the form added here ends up in page2.
    page2.getKey("/XObject").replaceKey("/X1", form);
    addPage(pdf, "q /X1 Do Q BT /F9 10 Tf 10 20 Td <0024> Tj ET", page2);
    // The bold font is also named by an annotation's look, whose text is not read: it stays whole.
    auto look = stream(pdf, "", "<< /Type /XObject /Subtype /Form /BBox [0 0 10 10] >>");
    // This is the very font object that the second page names /F9, so cutting its program for the
    // page would change the annotation too.
    look.getDict().replaceKey("/Resources", fontResources({{"/F1", boldFont}}));
    auto annotation = QPDFObjectHandle::parse("<< /Type /Annot /Subtype /Square /Rect [0 0 10 10] >>");
    annotation.replaceKey("/AP", QPDFObjectHandle::newDictionary());
    annotation.getKey("/AP").replaceKey("/N", look);
    // Index 1 is the second page, which must have been added by now.
    QPDFPageDocumentHelper(pdf).getAllPages()[1].getObjectHandle().replaceKey(
        "/Annots", QPDFObjectHandle::newArray({pdf.makeIndirectObject(annotation)}));
    return {first, second, boldFont, form};
}

bool fontsInstalled() {
    return std::filesystem::exists(regular) && std::filesystem::exists(bold);
}

TEST(PdfFonts, FontsSharingAProgramBecomeOneHoldingOnlyTheGlyphsDrawn) {
    if (!fontsInstalled()) GTEST_SKIP() << "needs fonts-dejavu-core";
    const std::string program = fileText(regular);
    QPDF pdf;
    auto [first, second, boldFont, form] = printedPdf(pdf, program);

    embedEachFontOnce(pdf);

    // Every name for the regular font is the first font object now.
    std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
    QPDFObjectHandle fonts1 = pages[0].getObjectHandle().getKey("/Resources").getKey("/Font");
    EXPECT_EQ(fonts1.getKey("/F1").getObjGen(), first.getObjGen());
    EXPECT_EQ(fonts1.getKey("/F2").getObjGen(), first.getObjGen());
    EXPECT_EQ(form.getDict().getKey("/Resources").getKey("/Font").getKey("/F3").getObjGen(), first.getObjGen());

    const std::string subset = streamData(programOf(first));
    // Five drawn glyphs should need less than a twentieth of the program.
    EXPECT_LT(subset.size(), program.size() / 20);
    // /Length1 states the font program's size before compression, so it has to follow the smaller
    // program.
    EXPECT_EQ(programOf(first).getDict().getKey("/Length1").getIntValue(), static_cast<long long>(subset.size()));
    // Each drawn glyph keeps its number and its outline.
    for (unsigned glyph : {0x24u, 0x44u, 0x45u, 0x46u, 0x10u}) {
        EXPECT_TRUE(outlineOf(subset, glyph).drawn()) << "glyph " << glyph;
        EXPECT_EQ(outlineOf(subset, glyph), outlineOf(program, glyph)) << "glyph " << glyph;
    }
    // Glyph 0x30 has an outline in the whole program, which shows that its absence below is due to
    // the cutting.
    EXPECT_TRUE(outlineOf(program, 0x30).drawn());
    EXPECT_FALSE(outlineOf(subset, 0x30).drawn()) << "a glyph no page draws";
    // Glyphs 16 and 36 keep the first font's widths. 68 to 70, which are 0x44 to 0x46, take 613
    // from the second font's range, and the rest of that range is gone.
    EXPECT_EQ(first.getKey("/DescendantFonts").getArrayItem(0).getKey("/W").unparse(),
              "[ 16 [ 361 ] 36 [ 684 ] 68 [ 613 613 613 ] ]");
    EXPECT_EQ(streamData(programOf(boldFont)), fileText(bold));

    // A reader finds the text under each glyph, on both pages.
    const std::filesystem::path path = scratchPdf("merged");
    write(pdf, path);
    EXPECT_EQ(pageTexts(path), printedTexts);
    std::filesystem::remove(path);
}

// The file as the export finishes it, without links to add: fonts merged all the same, the
// objects packed and compressed, the text where it was.
TEST(PdfFonts, APrintedPdfWithoutLinksIsFinishedWithEachFontOnce) {
    if (!fontsInstalled()) GTEST_SKIP() << "needs fonts-dejavu-core";
    const std::filesystem::path path = scratchPdf("printed");
    {
        // The inner block writes the file and lets go of this QPDF before finishPrintedPdf works
        // on the same path.
        QPDF printed;
        printedPdf(printed, fileText(regular));
        write(printed, path);
    }
    // Taken before the call, because the finished file replaces the printed one at the same path.
    const auto printedSize = std::filesystem::file_size(path);

    ASSERT_TRUE(finishPrintedPdf(path.string(), {}));

    // The bold program stays whole: the regular one, twice, was the rest.
    EXPECT_LT(std::filesystem::file_size(path), printedSize / 2);
    QPDF finished;
    finished.processFile(path.c_str());
    std::set<QPDFObjGen> fonts;
    bool packed = false;
    // Font objects are counted by their object number, so a font named in several places counts
    // once. An /ObjStm stream is a container of other objects, the sign that they were packed.
    for (QPDFObjectHandle object : finished.getAllObjects()) {
        if (object.isDictionary() && object.getKey("/Subtype").isNameAndEquals("/Type0")) fonts.insert(object.getObjGen());
        packed = packed || (object.isStream() && object.getDict().getKey("/Type").isNameAndEquals("/ObjStm"));
    }
    EXPECT_EQ(fonts.size(), 2u) << "the regular font once, the bold one once";
    EXPECT_TRUE(packed);
    EXPECT_EQ(pageTexts(path), printedTexts);
    std::filesystem::remove(path);
}

// A font collection holding the given fonts, each whole, its tables' offsets moved to where
// it now starts.
std::string collectionOf(const std::vector<std::string>& fonts) {
    // Numbers in a font file are big-endian: the first byte written holds the highest eight bits.
    auto put32 = [](std::string& out, std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>(value >> (24 - 8 * i));
    };
    auto get32 = [](const std::string& in, std::size_t at) {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(in[at + i]);
        return value;
    };
    // The header is a tag, a version and a count of four bytes each, then a four-byte offset per
    // font. For two fonts that makes 20 bytes, so the first font starts at 20.
    std::string collection(12 + 4 * fonts.size(), '\0');
    collection.replace(0, 4, "ttcf");
    put32(collection, 4, 0x00010000);
    put32(collection, 8, static_cast<std::uint32_t>(fonts.size()));
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        std::string font = fonts[i];
        const auto start = static_cast<std::uint32_t>(collection.size());
        const unsigned tables = static_cast<unsigned char>(font[4]) << 8 | static_cast<unsigned char>(font[5]);
        // Table records start at byte 12, are 16 bytes long and hold the table's offset at their
        // byte 8. In a collection these offsets count from the start of the whole file, hence the
        // added start.
        for (unsigned t = 0; t < tables; ++t) put32(font, 12 + 16 * t + 8, get32(font, 12 + 16 * t + 8) + start);
        put32(collection, 12 + 4 * i, start);
        collection += font;
    }
    return collection;
}

// Which of a collection's fonts the pages drew with is not written down: its program stays
// as it was rather than be cut down to the wrong font's glyphs.
TEST(PdfFonts, AFontCollectionsProgramStaysWhole) {
    if (!fontsInstalled()) GTEST_SKIP() << "needs fonts-dejavu-core";
    const std::string collection = collectionOf({fileText(regular), fileText(bold)});
    ASSERT_TRUE(outlineOf(collection, 0x24).drawn()) << "the collection's first font reads";
    QPDF pdf;
    auto printed = printedPdf(pdf, collection);

    embedEachFontOnce(pdf);

    // Only the programs' bytes are checked; whether the two font objects were merged is left open.
    EXPECT_EQ(streamData(programOf(printed.first)), collection);
    EXPECT_EQ(streamData(programOf(printed.second)), collection);
}

}  // namespace
}  // namespace quillion::gtk
