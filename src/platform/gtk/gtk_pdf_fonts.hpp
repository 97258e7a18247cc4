#pragma once
// WebKit's printer embeds each font's whole program, and again for every typeface object
// that drew with it: a few pages of text weigh megabytes. This keeps one font per program,
// cut down to the glyphs the pages draw (HarfBuzz's subsetter, the glyphs keeping their
// numbers so the pages' text is untouched).
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>

namespace quillion::gtk {

// Rewrites pdf's fonts in place. Only composite TrueType fonts drawn by glyph number are
// changed, and only when every use of them was found in the pages; others stay as they are.
void embedEachFontOnce(QPDF& pdf);

}  // namespace quillion::gtk
