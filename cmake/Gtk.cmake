# The GTK 4 / WebKitGTK 6.0 shell and the executables built on it.

pkg_check_modules(GTK4 REQUIRED IMPORTED_TARGET gtk4)
pkg_check_modules(WEBKITGTK REQUIRED IMPORTED_TARGET webkitgtk-6.0)
# GL entry points for asking which renderer the display has.
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(CAIRO_XLIB REQUIRED IMPORTED_TARGET cairo-xlib)
# An exported PDF's links: read where its text landed, then write them into the file.
pkg_check_modules(POPPLER_GLIB REQUIRED IMPORTED_TARGET poppler-glib)
pkg_check_modules(QPDF REQUIRED IMPORTED_TARGET libqpdf)
# ... and its fonts cut down to the glyphs the pages draw.
pkg_check_modules(HARFBUZZ_SUBSET REQUIRED IMPORTED_TARGET harfbuzz-subset)

file(GLOB QUILLION_GTK_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/../src/platform/gtk/*.cpp)
add_library(quillion_gtk_shell STATIC ${QUILLION_GTK_SOURCES})
target_link_libraries(quillion_gtk_shell PUBLIC quillion_bridge PkgConfig::GTK4 PkgConfig::WEBKITGTK PkgConfig::EPOXY PkgConfig::CAIRO_XLIB
                      PkgConfig::POPPLER_GLIB PkgConfig::QPDF PkgConfig::HARFBUZZ_SUBSET)
# Pinned API level: a call newer than Debian 12's GTK and GLib fails to compile.
target_compile_definitions(quillion_gtk_shell PUBLIC
  GDK_VERSION_MIN_REQUIRED=GDK_VERSION_4_8
  GDK_VERSION_MAX_ALLOWED=GDK_VERSION_4_8
  GLIB_VERSION_MIN_REQUIRED=GLIB_VERSION_2_74
  GLIB_VERSION_MAX_ALLOWED=GLIB_VERSION_2_74)
# One reverse-DNS name without hyphens: the bus name, the Wayland app id, the X11 class, and
# the installed name of the desktop file, the metainfo and the icons (cmake/Package.cmake).
set(QUILLION_APPLICATION_ID app.quillion.Quillion)
target_compile_definitions(quillion_gtk_shell PUBLIC
  QUILLION_APPLICATION_ID="${QUILLION_APPLICATION_ID}"
  QUILLION_VERSION="${PROJECT_VERSION}")
# Run from the build tree, the window finds its icon in the sources without an install.
target_compile_definitions(quillion_gtk_shell PRIVATE
  QUILLION_BUILD_DIR="${CMAKE_BINARY_DIR}"
  QUILLION_SOURCE_ICON_DIR="${CMAKE_SOURCE_DIR}/packaging/icons")

# quillion_add_app(<exe-name> <embedded-lib> <function-name>): quillion_add_program on the
# GTK shell.
function(quillion_add_app name embedded_lib function_name)
  quillion_add_program(${name} ${embedded_lib} ${function_name} quillion_gtk_shell)
endfunction()

quillion_add_app(quillion quillion_embedded_ui quillion::embeddedUi)

include(${CMAKE_CURRENT_LIST_DIR}/Package.cmake)
