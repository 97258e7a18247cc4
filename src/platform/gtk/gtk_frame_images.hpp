#pragma once
// Cairo draws each frame of a software-drawn window into new window-sized images. The C
// library hands such blocks back to the system as soon as they are freed, so every frame
// faulted a new image's pages in: about a quarter of the window's time a key. While frames
// keep coming the freed images stay in the heap for the next one; once the window has been
// still a moment, the heap's free pages go back to the system.
#include <gtk/gtk.h>

namespace quillion::gtk {

void keepFrameImagesWhileDrawing(GtkWindow* window);

}  // namespace quillion::gtk
