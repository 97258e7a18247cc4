/*
 * Cuts the TrueType programs embedded in a PDF down to the glyphs its pages draw, and lets fonts
 * that carry the same program share one font object. GlyphReader first walks the pages and the
 * forms they run, noting the glyph numbers drawn per font and the font dictionaries met. Eligible
 * fonts are then grouped by the bytes of their program, and each group is merged into its first
 * font unless a font with that program is also named elsewhere. Only after all merging are the
 * noted dictionaries pointed at the kept fonts. Object identities tie these steps together, so
 * only indirect fonts take part.
 */
#include "platform/gtk/gtk_pdf_fonts.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <hb-subset.h>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

namespace quillion::gtk {
namespace {

using Glyphs = std::set<unsigned>;

// The filters are undone first, so two copies of a program compressed differently still compare
// equal as strings.
std::string streamData(QPDFObjectHandle stream) {
    const std::shared_ptr<Buffer> data = stream.getStreamData(qpdf_dl_generalized);
    return {reinterpret_cast<const char*>(data->getBuffer()), data->getSize()};
}

// The font's program when it is one this can cut down: a Type0 font over a TrueType CID
// font whose codes are two-byte glyph numbers.
std::optional<QPDFObjectHandle> trueTypeProgramOf(QPDFObjectHandle font) {
    // A direct font has no object identity of its own, and that identity is the key for both its
    // glyphs and its replacement.
    if (!font.isIndirect() || !font.isDictionary()) return std::nullopt;
    if (!font.getKey("/Subtype").isNameAndEquals("/Type0") || !font.getKey("/Encoding").isNameAndEquals("/Identity-H")) {
        return std::nullopt;
    }
    QPDFObjectHandle descendants = font.getKey("/DescendantFonts");
    if (!descendants.isArray() || descendants.getArrayNItems() != 1) return std::nullopt;
    QPDFObjectHandle cidFont = descendants.getArrayItem(0);
    if (!cidFont.isDictionary() || !cidFont.getKey("/Subtype").isNameAndEquals("/CIDFontType2")) return std::nullopt;
    QPDFObjectHandle map = cidFont.getKey("/CIDToGIDMap");
    // Identity-H makes a two-byte code the CID, and an absent or Identity map makes the CID the
    // glyph number. Together they let codes from the text go to the subsetter unchanged; any other
    // map would make it keep the wrong outlines.
    if (!map.isNull() && !map.isNameAndEquals("/Identity")) return std::nullopt;
    QPDFObjectHandle program = cidFont.getKey("/FontDescriptor").getKey("/FontFile2");
    if (!program.isStream()) return std::nullopt;
    return program;
}

// The glyphs each font draws, found by reading every content stream the pages run: their
// own and their forms', with the font each text operator is under.
class GlyphReader : public QPDFObjectHandle::ParserCallbacks {
public:
    // Text shown before a font is chosen, or under a direct font, is filed under the empty
    // identity, which no indirect font has.
    std::map<QPDFObjGen, Glyphs> used;
    // Every resource dictionary that names fonts, so their names can be pointed elsewhere.
    std::vector<QPDFObjectHandle> fontDictionaries;
    // The pages and forms whose text was read.
    std::set<QPDFObjGen> readers;

    // Reads one page or form in a scope of its own and then restores the caller's, so a form's
    // fonts and resources do not leak into the text after it. For a page, contents is the page
    // object itself, so its identity is what readers records.
    void read(QPDFObjectHandle contents, QPDFObjectHandle resources, bool page) {
        readers.insert(contents.getObjGen());
        QPDFObjectHandle fonts = resources.isDictionary() ? resources.getKey("/Font") : QPDFObjectHandle::newNull();
        if (fonts.isDictionary()) fontDictionaries.push_back(fonts);
        Scope outer = scope_;
        // The stack starts with one empty identity, so back() is valid before the first Tf.
        scope_ = {resources, fonts, {QPDFObjGen()}};
        operands_.clear();
        if (page) QPDFPageObjectHelper(contents).parseContents(this);
        else QPDFObjectHandle::parseContentStream(contents, this);
        scope_ = outer;
    }

    // In a content stream operands come before their operator, so they are collected until an
    // operator arrives, used, and dropped.
    void handleObject(QPDFObjectHandle object) override {
        if (!object.isOperator()) {
            operands_.push_back(object);
            return;
        }
        const std::string op = object.getOperatorValue();
        std::vector<QPDFObjGen>& font = scope_.fontStack;
        // The font belongs to the graphics state that q saves and Q restores. After "/F1 9 Tf q
        // /F2 9 Tf (..) Tj Q (..) Tj" the second text counts for F1 again. A Q without its q is
        // ignored, which keeps the stack from running empty.
        if (op == "q") font.push_back(font.back());
        else if (op == "Q" && font.size() > 1) font.pop_back();
        else if (op == "Tf" && operands_.size() == 2 && operands_[0].isName() && scope_.fonts.isDictionary()) {
            font.back() = scope_.fonts.getKey(operands_[0].getName()).getObjGen();
        } else if ((op == "Tj" || op == "'") && operands_.size() == 1) {
            addText(operands_[0]);
        } else if (op == "\"" && operands_.size() == 3) {
            // This operator takes word spacing, character spacing and then the string, hence the
            // third operand.
            addText(operands_[2]);
        } else if (op == "TJ" && operands_.size() == 1 && operands_[0].isArray()) {
            // The array mixes strings with numbers that shift the position; addText passes over
            // the numbers.
            for (QPDFObjectHandle item : operands_[0].getArrayAsVector()) addText(item);
        } else if (op == "Do" && operands_.size() == 1 && operands_[0].isName()) {
            readForm(operands_[0].getName());
        }
        operands_.clear();
    }

    void handleEOF() override {}

private:
    struct Scope {
        QPDFObjectHandle resources;
        QPDFObjectHandle fonts;
        std::vector<QPDFObjGen> fontStack;
    };

    void addText(QPDFObjectHandle text) {
        if (!text.isString()) return;
        const std::string codes = text.getStringValue();
        Glyphs& glyphs = used[scope_.fontStack.back()];
        // Two bytes make one glyph number, high byte first: 01 2C gives 300. An odd last byte is
        // dropped. The casts keep bytes from 80 up from turning negative where char is signed.
        // Text in other kinds of font is split the same way, but those entries are not looked up
        // later.
        for (std::size_t i = 0; i + 1 < codes.size(); i += 2) {
            glyphs.insert(static_cast<unsigned char>(codes[i]) << 8 | static_cast<unsigned char>(codes[i + 1]));
        }
    }

    void readForm(const std::string& name) {
        if (!scope_.resources.isDictionary()) return;
        QPDFObjectHandle form = scope_.resources.getKey("/XObject").getKey(name);
        // The form is marked before it is read, so one that draws itself, directly or through
        // another, ends the recursion here.
        if (!form.isFormXObject() || !readForms_.insert(form.getObjGen()).second) return;
        // A form without resources of its own draws with those of the page it is on.
        QPDFObjectHandle resources = form.getDict().getKey("/Resources");
        // read() clears operands_, so the caller's are set aside around the nested parse.
        std::vector<QPDFObjectHandle> operands = std::move(operands_);
        read(form, resources.isDictionary() ? resources : scope_.resources, false);
        operands_ = std::move(operands);
    }

    Scope scope_;
    std::vector<QPDFObjectHandle> operands_;
    std::set<QPDFObjGen> readForms_;
};

struct HbDelete {
    void operator()(hb_blob_t* blob) const { hb_blob_destroy(blob); }
    void operator()(hb_face_t* face) const { hb_face_destroy(face); }
    void operator()(hb_subset_input_t* input) const { hb_subset_input_destroy(input); }
};

// The program with only the given glyphs' outlines; the others stay as empty glyphs, so
// every glyph keeps its number.
std::optional<std::string> subsetProgram(const std::string& program, const Glyphs& glyphs) {
    // The blob refers to program's bytes without copying them, so program must outlive the blob
    // and the face built on it.
    std::unique_ptr<hb_blob_t, HbDelete> blob(
        hb_blob_create_or_fail(program.data(), static_cast<unsigned>(program.size()), HB_MEMORY_MODE_READONLY, nullptr, nullptr));
    // A collection's program does not say which of its fonts the pages use.
    if (!blob || hb_face_count(blob.get()) != 1) return std::nullopt;
    std::unique_ptr<hb_face_t, HbDelete> face(hb_face_create(blob.get(), 0));
    std::unique_ptr<hb_subset_input_t, HbDelete> input(hb_subset_input_create_or_fail());
    if (!input) return std::nullopt;
    hb_set_t* keep = hb_subset_input_glyph_set(input.get());
    hb_set_add(keep, 0);  // the missing glyph's box
    for (unsigned glyph : glyphs) hb_set_add(keep, glyph);
    // The content streams are not rewritten, so the numbers in them must stay valid: with glyphs 3
    // and 300 kept, 300 is still 300 and the unused ones between are empty.
    hb_subset_input_set_flags(input.get(), HB_SUBSET_FLAGS_RETAIN_GIDS);
    // A PDF draws glyphs by number: the shaping tables would only pull in more glyphs.
    hb_set_t* drop = hb_subset_input_set(input.get(), HB_SUBSET_SETS_DROP_TABLE_TAG);
    for (const char* tag : {"GSUB", "GPOS", "GDEF", "morx", "kerx", "kern"}) hb_set_add(drop, hb_tag_from_string(tag, 4));
    std::unique_ptr<hb_face_t, HbDelete> subset(hb_subset_or_fail(face.get(), input.get()));
    if (!subset) return std::nullopt;
    std::unique_ptr<hb_blob_t, HbDelete> out(hb_face_reference_blob(subset.get()));
    unsigned length = 0;
    const char* data = hb_blob_get_data(out.get(), &length);
    if (data == nullptr || length == 0) return std::nullopt;
    return std::string(data, length);
}

// A CID font's widths for its glyphs, from its /W array and /DW.
std::map<unsigned, double> widthsOf(QPDFObjectHandle cidFont, const Glyphs& glyphs) {
    // /W mixes two forms: a first glyph with a list, and a first and last glyph with one width. "3
    // [500 600] 10 12 700" gives 3 the width 500, 4 the width 600, and 10 to 12 the width 700. A
    // malformed entry ends the reading, and what came before it counts.
    std::map<unsigned, double> all;
    QPDFObjectHandle widths = cidFont.getKey("/W");
    const int count = widths.isArray() ? widths.getArrayNItems() : 0;
    for (int i = 0; i + 1 < count;) {
        QPDFObjectHandle first = widths.getArrayItem(i);
        QPDFObjectHandle next = widths.getArrayItem(i + 1);
        if (!first.isInteger()) break;
        const long long start = first.getIntValue();
        if (next.isArray()) {
            const int n = next.getArrayNItems();
            for (int k = 0; k < n; ++k) all.emplace(static_cast<unsigned>(start + k), next.getArrayItem(k).getNumericValue());
            i += 2;
        } else if (i + 2 < count && next.isInteger()) {
            // The second condition bounds the work when a damaged range names a huge last glyph.
            for (long long glyph = start; glyph <= next.getIntValue() && glyph - start < 65536; ++glyph) {
                all.emplace(static_cast<unsigned>(glyph), widths.getArrayItem(i + 2).getNumericValue());
            }
            i += 3;
        } else {
            break;
        }
    }
    QPDFObjectHandle given = cidFont.getKey("/DW");
    // 1000 is the PDF default where /DW is absent.
    const double fallback = given.isNumber() ? given.getNumericValue() : 1000;
    std::map<unsigned, double> drawn;
    for (unsigned glyph : glyphs) {
        auto found = all.find(glyph);
        // The default is written out per glyph because fonts merged into one may differ in /DW,
        // and only the first font's survives.
        drawn.emplace(glyph, found != all.end() ? found->second : fallback);
    }
    return drawn;
}

// /W with runs of neighbouring glyphs: first [w w w] first [w] ...
QPDFObjectHandle widthsArray(const std::map<unsigned, double>& widths) {
    auto array = QPDFObjectHandle::newArray();
    QPDFObjectHandle run;
    unsigned next = 0;
    for (const auto& [glyph, width] : widths) {
        // A gap in the glyph numbers starts a new run: widths for 3, 4 and 9 become 3 [w w] 9 [w].
        // This relies on the map's ascending order.
        if (!run.isInitialized() || glyph != next) {
            array.appendItem(QPDFObjectHandle::newInteger(glyph));
            run = QPDFObjectHandle::newArray();
            array.appendItem(run);  // shared: the run grows in place
        }
        run.appendItem(QPDFObjectHandle::newReal(width, 5, true));
        next = glyph + 1;
    }
    return array;
}

unsigned hexNumber(const std::string& hex) {
    return static_cast<unsigned>(std::stoul(hex.empty() ? "0" : hex, nullptr, 16));
}

// digits is the least width, filled with zeros: 2C with 4 digits gives 002C.
std::string hexOf(unsigned value, int digits) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%0*X", digits, value);
    return buffer;
}

// Adds a ToUnicode map's glyph-to-text entries (the text as hex UTF-16) to texts, where it has
// none for the glyph yet.
void readToUnicode(const std::string& cmap, std::map<unsigned, std::string>& texts) {
    std::vector<std::string> tokens;  // "<" and a hex string's digits, "[", "]", and words such as beginbfchar
    for (std::size_t i = 0; i < cmap.size();) {
        const char c = cmap[i];
        if (c == '<') {
            // The << that opens a dictionary is also taken for a hex string, up to the first >.
            // Outside a section the second pass skips such tokens.
            const std::size_t end = cmap.find('>', i);
            if (end == std::string::npos) break;
            std::string hex;
            // Only the digits are kept, so <00 41> and <0041> give the same token.
            for (std::size_t k = i + 1; k < end; ++k) if (std::isxdigit(static_cast<unsigned char>(cmap[k]))) hex += cmap[k];
            tokens.push_back("<" + hex);
            i = end + 1;
        } else if (c == '[' || c == ']') {
            tokens.emplace_back(1, c);
            ++i;
        } else if (std::isalpha(static_cast<unsigned char>(c))) {
            std::size_t end = i;
            while (end < cmap.size() && std::isalnum(static_cast<unsigned char>(cmap[end]))) ++end;
            tokens.push_back(cmap.substr(i, end - i));
            i = end;
        } else {
            ++i;
        }
    }
    auto hex = [&](std::size_t at) { return at < tokens.size() && tokens[at][0] == '<'; };
    std::string section;
    for (std::size_t i = 0; i < tokens.size();) {
        if (!hex(i)) {
            // Any word or bracket other than the two section openers closes the section, so
            // endbfchar needs no case of its own.
            section = tokens[i] == "beginbfchar" || tokens[i] == "beginbfrange" ? tokens[i] : "";
            ++i;
        } else if (section == "beginbfchar" && hex(i + 1)) {
            texts.emplace(hexNumber(tokens[i].substr(1)), tokens[i + 1].substr(1));
            i += 2;
        } else if (section == "beginbfrange" && hex(i + 1) && i + 2 < tokens.size()) {
            const unsigned low = hexNumber(tokens[i].substr(1));
            // Limits a range to 65536 codes, however large its stated end.
            const unsigned high = std::min(hexNumber(tokens[i + 1].substr(1)), low + 65535);
            if (hex(i + 2)) {
                // Each next code's text is the first's with its last unit counted up.
                std::string text = tokens[i + 2].substr(1);
                // The last four digits are one UTF-16 unit. The range <0010> <0012> <0041> gives
                // 10 the text 0041, 11 gets 0042 and 12 gets 0043; digits before the last unit are
                // repeated unchanged.
                const std::size_t unit = text.size() >= 4 ? text.size() - 4 : 0;
                const unsigned last = hexNumber(text.substr(unit));
                for (unsigned code = low; code <= high; ++code) {
                    texts.emplace(code, text.substr(0, unit) + hexOf(last + (code - low), 4));
                }
                i += 3;
            } else if (tokens[i + 2] == "[") {
                std::size_t k = i + 3;
                // Texts beyond the end of the range are stepped over but not stored, so that k
                // still arrives at the closing bracket.
                for (unsigned code = low; hex(k); ++code, ++k) if (code <= high) texts.emplace(code, tokens[k].substr(1));
                // Steps past the closing bracket as well; read as a token of its own it would
                // close the section and lose the ranges after it.
                i = k + 1;
            } else {
                ++i;
            }
        } else {
            ++i;
        }
    }
}

std::string toUnicodeCMap(const std::map<unsigned, std::string>& texts) {
    std::string cmap =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
        "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
        "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    // A CMap's sections hold at most 100 entries each.
    auto entry = texts.begin();
    while (entry != texts.end()) {
        // 250 entries come out as sections of 100, 100 and 50.
        const std::size_t count = std::min<std::size_t>(100, static_cast<std::size_t>(std::distance(entry, texts.end())));
        cmap += std::to_string(count) + " beginbfchar\n";
        for (std::size_t i = 0; i < count; ++i, ++entry) cmap += "<" + hexOf(entry->first, 4) + "> <" + entry->second + ">\n";
        cmap += "endbfchar\n";
    }
    cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    return cmap;
}

// The fonts sharing one program become the first of them, holding the program cut down to
// what they all draw, with their widths and their text.
void mergeFonts(QPDF& pdf, std::vector<QPDFObjectHandle> fonts, const std::map<QPDFObjGen, Glyphs>& used,
                const std::string& program, std::map<QPDFObjGen, QPDFObjectHandle>& replaced) {
    Glyphs glyphs;
    for (QPDFObjectHandle font : fonts) {
        // at() needs an entry for every font of the group, which embedEachFontOnce makes sure of
        // before the call.
        const Glyphs& drawn = used.at(font.getObjGen());
        glyphs.insert(drawn.begin(), drawn.end());
    }
    std::optional<std::string> subset = subsetProgram(program, glyphs);
    // Nothing has been changed up to here, so when the program cannot be cut down the fonts stay
    // as they were.
    if (!subset) return;

    std::map<unsigned, double> widths;
    std::map<unsigned, std::string> texts;
    for (QPDFObjectHandle font : fonts) {
        // merge keeps the width already there for a glyph drawn under several fonts. Since
        // widthsOf returns drawn glyphs only, a font's default width cannot take the place of a
        // width another font gives for a glyph it really draws.
        widths.merge(widthsOf(font.getKey("/DescendantFonts").getArrayItem(0), used.at(font.getObjGen())));
        QPDFObjectHandle toUnicode = font.getKey("/ToUnicode");
        if (toUnicode.isStream()) readToUnicode(streamData(toUnicode), texts);
    }
    QPDFObjectHandle kept = fonts.front();
    QPDFObjectHandle cidFont = kept.getKey("/DescendantFonts").getArrayItem(0);
    // The handles refer to the document's own objects, so these replacements change the PDF in
    // place.
    cidFont.replaceKey("/W", widthsArray(widths));
    QPDFObjectHandle programStream = QPDFObjectHandle::newStream(&pdf, *subset);
    // /Length1 is the length of the TrueType program before compression, so it must follow the new
    // size.
    programStream.getDict().replaceKey("/Length1", QPDFObjectHandle::newInteger(static_cast<long long>(subset->size())));
    cidFont.getKey("/FontDescriptor").replaceKey("/FontFile2", programStream);
    if (!texts.empty()) kept.replaceKey("/ToUnicode", QPDFObjectHandle::newStream(&pdf, toUnicodeCMap(texts)));
    // The first font is not entered, as it keeps its identity. The others stay in the document
    // until the caller points their names here.
    for (std::size_t i = 1; i < fonts.size(); ++i) replaced[fonts[i].getObjGen()] = kept;
}

}  // namespace

void embedEachFontOnce(QPDF& pdf) {
    GlyphReader reader;
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
        // The attribute is looked up through the page tree, and false asks for the dictionary
        // itself rather than a copy, so that names replaced in it later take effect in the
        // document.
        reader.read(page.getObjectHandle(), page.getAttribute("/Resources", false), true);
    }
    // A font also named where no text was read (an annotation's look, a pattern) keeps its
    // program whole.
    std::set<QPDFObjGen> elsewhere;
    // Taken once, before merging, so the streams that mergeFonts adds are not among the objects
    // examined.
    const std::vector<QPDFObjectHandle> objects = pdf.getAllObjects();
    for (QPDFObjectHandle object : objects) {
        if (reader.readers.count(object.getObjGen()) != 0) continue;
        // Forms that were not read and tiling patterns are streams, with their resources in the
        // stream's dictionary.
        QPDFObjectHandle dictionary = object.isStream() ? object.getDict() : object;
        if (!dictionary.isDictionary()) continue;
        QPDFObjectHandle resources = dictionary.getKey("/Resources");
        QPDFObjectHandle fonts = resources.isDictionary() ? resources.getKey("/Font") : resources;
        if (!fonts.isDictionary()) continue;
        for (auto [name, font] : fonts.getDictAsMap()) elsewhere.insert(font.getObjGen());
    }
    std::map<std::string, std::vector<QPDFObjectHandle>> byProgram;
    std::set<std::string> untouchable;
    for (QPDFObjectHandle object : objects) {
        std::optional<QPDFObjectHandle> program = trueTypeProgramOf(object);
        if (!program) continue;
        std::string data = streamData(*program);
        // One font named elsewhere rules out its whole group: its full program has to stay in the
        // file, so a cut-down copy for the others would be a second one.
        if (elsewhere.count(object.getObjGen()) == 0) byProgram[std::move(data)].push_back(object);
        else untouchable.insert(std::move(data));
    }
    std::map<QPDFObjGen, QPDFObjectHandle> replaced;
    for (auto& [program, fonts] : byProgram) {
        if (untouchable.count(program) != 0) continue;
        // Indexing creates the empty set that mergeFonts looks up with at().
        for (QPDFObjectHandle font : fonts) reader.used[font.getObjGen()];  // found but drawing nothing
        mergeFonts(pdf, fonts, reader.used, program, replaced);
    }
    for (QPDFObjectHandle& fonts : reader.fontDictionaries) {
        // The loop runs over a copy of the entries, so replacing keys in the dictionary does not
        // disturb it. The resource names stay the same and only their targets change, so the
        // content streams need no edit. A dictionary listed twice is harmless, because a kept font
        // is never itself replaced.
        for (auto [name, font] : fonts.getDictAsMap()) {
            auto to = replaced.find(font.getObjGen());
            if (to != replaced.end()) fonts.replaceKey(name, to->second);
        }
    }
}

}  // namespace quillion::gtk
