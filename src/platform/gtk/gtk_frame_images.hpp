#pragma once
// Cairo draws each frame of a software-drawn window into new window-sized images, in the heap
// and, on X11, in memory shared with the server. Both were handed back to the system as soon
// as they were freed, so every frame faulted a new image's pages in: about half of the
// window's time a key. While frames keep coming the freed images stay for the next one; once
// the window has been still a moment, their pages go back to the system.
#include <gtk/gtk.h>

namespace quillion::gtk {

void keepFrameImagesWhileDrawing(GtkWindow* window);

}  // namespace quillion::gtk
