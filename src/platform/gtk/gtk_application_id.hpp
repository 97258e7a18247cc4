#pragma once
// The application id, set by the build (QUILLION_APPLICATION_ID in cmake/Gtk.cmake): the
// session bus name that keeps one instance per session, the id a Wayland compositor is
// given for the window, and the name the desktop file, the metainfo and the icon are
// installed under, so that the window shows the program's name and icon.
namespace quillion::gtk {

inline constexpr const char* applicationId = QUILLION_APPLICATION_ID;

}  // namespace quillion::gtk
