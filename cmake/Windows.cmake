# The Windows build (cross-compiled with cmake/toolchain-mingw64.cmake): the portable core
# and bridge, the Win32 shell and quillion.exe. Tests run through CMAKE_CROSSCOMPILING_EMULATOR.

# The page's embedding tool runs during the build, so it is built for the build machine.
include(ExternalProject)
set(QUILLION_HOST_TOOLS_DIR ${CMAKE_BINARY_DIR}/host-tools)
ExternalProject_Add(quillion_host_tools
  SOURCE_DIR ${CMAKE_SOURCE_DIR}/cmake/host-tools
  BINARY_DIR ${QUILLION_HOST_TOOLS_DIR}
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DQUILLION_SOURCE_DIR=${CMAKE_SOURCE_DIR}
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${QUILLION_HOST_TOOLS_DIR}/embed_assets)
set(QUILLION_EMBED_ASSETS ${QUILLION_HOST_TOOLS_DIR}/embed_assets)
set(QUILLION_EMBED_ASSETS_DEPENDS quillion_host_tools ${QUILLION_HOST_TOOLS_DIR}/embed_assets)

include(${CMAKE_CURRENT_LIST_DIR}/Page.cmake)

# Debian's GoogleTest comes as sources only for other systems: built here with MinGW.
set(QUILLION_GOOGLETEST_DIR /usr/src/googletest CACHE PATH "GoogleTest sources")
add_subdirectory(${QUILLION_GOOGLETEST_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)  # defines GTest::*

# Every run under wine: a prefix of this build's own (no state in the user's home), quiet.
set(QUILLION_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
set(QUILLION_WINE_ENVIRONMENT "WINEPREFIX=${QUILLION_WINE_PREFIX};WINEDEBUG=-all;WINEDLLOVERRIDES=mscoree,mshtml=")

# The Win32 shell. The background threads it starts for the App are the same plain C++
# as the GTK shell's, so it builds that file rather than a copy of it.
file(GLOB QUILLION_WIN_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/win/*.cpp)
add_library(quillion_win_shell STATIC ${QUILLION_WIN_SOURCES}
            ${CMAKE_SOURCE_DIR}/src/platform/gtk/gtk_background_work.cpp)
target_link_libraries(quillion_win_shell PUBLIC quillion_bridge
                      ole32 shell32 shlwapi uuid user32 gdi32 dwmapi urlmon wintrust crypt32 advapi32)
# Windows 10 API level: per-monitor DPI calls; UNICODE for the wide Win32 calls.
target_compile_definitions(quillion_win_shell PUBLIC
  _WIN32_WINNT=0x0A00 WINVER=0x0A00 NTDDI_VERSION=0x0A000006 UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN)
# Win32 structures are started as {sizeof s}: the size first, every other member zero.
target_compile_options(quillion_win_shell PRIVATE -Wno-missing-field-initializers)
