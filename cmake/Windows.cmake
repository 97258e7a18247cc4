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

# The Win32 shell.
file(GLOB QUILLION_WIN_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/win/*.cpp)
add_library(quillion_win_shell STATIC ${QUILLION_WIN_SOURCES})
target_link_libraries(quillion_win_shell PUBLIC quillion_bridge
                      ole32 shell32 shlwapi uuid user32 gdi32 dwmapi urlmon wintrust crypt32 advapi32)
# Windows 10 API level: per-monitor DPI calls; UNICODE for the wide Win32 calls.
target_compile_definitions(quillion_win_shell PUBLIC
  _WIN32_WINNT=0x0A00 WINVER=0x0A00 NTDDI_VERSION=0x0A000006 UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN)
# Win32 structures are started as {sizeof s}: the size first, every other member zero.
target_compile_options(quillion_win_shell PRIVATE -Wno-missing-field-initializers)

# The WebView2 SDK's headers, from a folder given to the build (never copied into the tree).
set(WEBVIEW2_SDK_DIR "" CACHE PATH "The WebView2 SDK (the Microsoft.Web.WebView2 package's folder)")
if(NOT EXISTS "${WEBVIEW2_SDK_DIR}/include/WebView2.h")
  message(FATAL_ERROR "WEBVIEW2_SDK_DIR must name the WebView2 SDK's folder (with include/WebView2.h); "
                      "got '${WEBVIEW2_SDK_DIR}'")
endif()
# WebView2.h includes "EventToken.h", which MinGW ships in lower case.
set(QUILLION_WEBVIEW2_COMPAT_DIR ${CMAKE_BINARY_DIR}/webview2-compat)
file(WRITE ${QUILLION_WEBVIEW2_COMPAT_DIR}/EventToken.h "#include <eventtoken.h>\n")
target_include_directories(quillion_win_shell SYSTEM PRIVATE
  ${WEBVIEW2_SDK_DIR}/include ${QUILLION_WEBVIEW2_COMPAT_DIR})

# The application icon group: the vector logo's renders (the same the Linux desktop gets) at
# the five sizes Windows asks for.
find_program(QUILLION_CONVERT convert REQUIRED)  # imagemagick
set(QUILLION_ICON ${CMAKE_BINARY_DIR}/quillion.ico)
set(QUILLION_ICON_SIZES 256 128 48 32 16)
set(QUILLION_ICON_IMAGES)
foreach(size IN LISTS QUILLION_ICON_SIZES)
  list(APPEND QUILLION_ICON_IMAGES ${CMAKE_SOURCE_DIR}/packaging/icons/hicolor/${size}x${size}/apps/app.quillion.Quillion.png)
endforeach()
add_custom_command(
  OUTPUT ${QUILLION_ICON}
  COMMAND ${QUILLION_CONVERT} ${QUILLION_ICON_IMAGES} -background none -alpha on -depth 8 ${QUILLION_ICON}
  DEPENDS ${QUILLION_ICON_IMAGES}
  COMMENT "Making the application icon group"
  VERBATIM)
# A target of its own, so that every program compiling the resources (the tests' too, in
# another folder, where this rule is not seen) waits for the icon instead of racing for it.
add_custom_target(quillion_icon DEPENDS ${QUILLION_ICON})
set(QUILLION_MANIFEST ${CMAKE_SOURCE_DIR}/src/platform/win/win_quillion.manifest)
configure_file(${CMAKE_SOURCE_DIR}/src/platform/win/win_resources.rc.in
               ${CMAKE_BINARY_DIR}/win_resources.rc @ONLY)
set_source_files_properties(${CMAKE_BINARY_DIR}/win_resources.rc PROPERTIES
  OBJECT_DEPENDS "${QUILLION_ICON};${QUILLION_MANIFEST}")
enable_language(RC)

# quillion_add_app(<exe-name> <embedded-lib> <function-name>): quillion_add_program on the
# Win32 shell, a windowed program carrying the resources, with the runtime's loader beside it.
function(quillion_add_app name embedded_lib function_name)
  quillion_add_program(${name} ${embedded_lib} ${function_name} quillion_win_shell)
  target_sources(${name} PRIVATE ${CMAKE_BINARY_DIR}/win_resources.rc)
  add_dependencies(${name} quillion_icon)
  set_target_properties(${name} PROPERTIES WIN32_EXECUTABLE ON)
  if(EXISTS ${WEBVIEW2_SDK_DIR}/x64/WebView2Loader.dll)
    add_custom_command(TARGET ${name} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${WEBVIEW2_SDK_DIR}/x64/WebView2Loader.dll
              $<TARGET_FILE_DIR:${name}>
      VERBATIM)
  endif()
endfunction()

quillion_add_app(quillion quillion_embedded_ui quillion::embeddedUi)

# The per-user installer (NSIS), when makensis is there: scripts/package-windows.sh builds it
# and ./test.sh installs and removes it under wine.
find_program(QUILLION_MAKENSIS makensis)
if(QUILLION_MAKENSIS)
  set(QUILLION_INSTALLER ${CMAKE_BINARY_DIR}/quillion-${PROJECT_VERSION}-setup.exe)
  set(QUILLION_INSTALLER_SCRIPT ${CMAKE_SOURCE_DIR}/packaging/windows/quillion-installer.nsi)
  add_custom_command(
    OUTPUT ${QUILLION_INSTALLER}
    COMMAND ${QUILLION_MAKENSIS} -V2 -DVERSION=${PROJECT_VERSION}
            -DPROGRAM_DIR=$<TARGET_FILE_DIR:quillion> -DICON=${QUILLION_ICON}
            -DOUTPUT=${QUILLION_INSTALLER} ${QUILLION_INSTALLER_SCRIPT}
    DEPENDS quillion ${QUILLION_INSTALLER_SCRIPT} ${QUILLION_ICON}
    COMMENT "Making the installer quillion-${PROJECT_VERSION}-setup.exe"
    VERBATIM)
  add_custom_target(quillion_installer ALL DEPENDS ${QUILLION_INSTALLER})
endif()
