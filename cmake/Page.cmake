# The page: built by npm in ui/ and compiled into the executable as a table of files.
#
# Run as a script (cmake -P) this file builds the page once; included from the project it
# defines quillion_embed_folder and the library quillion_embedded_ui.

if(CMAKE_SCRIPT_MODE_FILE)
  # -DUI_DIR=<ui folder> -DNPM=<npm> -DSTAMP=<file touched when the build succeeded>
  if(NOT EXISTS "${UI_DIR}/node_modules")
    execute_process(COMMAND "${NPM}" ci --no-audit --no-fund
                    WORKING_DIRECTORY "${UI_DIR}" COMMAND_ERROR_IS_FATAL ANY)
  endif()
  execute_process(COMMAND "${NPM}" run build
                  WORKING_DIRECTORY "${UI_DIR}" COMMAND_ERROR_IS_FATAL ANY)
  file(TOUCH "${STAMP}")
  return()
endif()

# quillion_embed_folder(<target> <folder> <prefix> <function-name> [BUILT_BY <stamp>])
# A static library defining `std::span<const quillion::EmbeddedFile> <function-name>()`
# with every file under <folder> at "<prefix>/<relative path>". It is generated again when a
# file in the folder changes, is added or removed. A folder that a build step writes (its
# file names change from one build to the next) names that step's stamp file as BUILT_BY
# and is generated again whenever the step has run. The tool is QUILLION_EMBED_ASSETS (a
# target or a program) and is brought up to date through QUILLION_EMBED_ASSETS_DEPENDS.
function(quillion_embed_folder target folder prefix function_name)
  cmake_parse_arguments(PARSE_ARGV 4 EMBED "" "BUILT_BY" "")
  cmake_path(ABSOLUTE_PATH folder BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}")
  if(EMBED_BUILT_BY)
    set(inputs "${EMBED_BUILT_BY}")
  else()
    file(GLOB_RECURSE inputs CONFIGURE_DEPENDS "${folder}/*")
  endif()
  set(generated "${CMAKE_CURRENT_BINARY_DIR}/${target}.cpp")
  add_custom_command(
    OUTPUT "${generated}"
    COMMAND ${QUILLION_EMBED_ASSETS} "${folder}" "${prefix}" "${generated}" "${function_name}"
    DEPENDS ${QUILLION_EMBED_ASSETS_DEPENDS} ${inputs}
    COMMENT "Embedding ${folder} as ${prefix}"
    VERBATIM)
  add_library(${target} STATIC "${generated}")
  target_link_libraries(${target} PUBLIC quillion_core)
endfunction()

set(QUILLION_UI_DIR "${CMAKE_CURRENT_SOURCE_DIR}/ui")
find_program(QUILLION_NPM npm REQUIRED)
file(GLOB_RECURSE QUILLION_UI_SOURCES CONFIGURE_DEPENDS
     "${QUILLION_UI_DIR}/src/*" "${QUILLION_UI_DIR}/public/*")
set(QUILLION_UI_STAMP "${CMAKE_CURRENT_BINARY_DIR}/ui-dist.stamp")
add_custom_command(
  OUTPUT "${QUILLION_UI_STAMP}"
  COMMAND "${CMAKE_COMMAND}" "-DUI_DIR=${QUILLION_UI_DIR}" "-DNPM=${QUILLION_NPM}"
          "-DSTAMP=${QUILLION_UI_STAMP}" -P "${CMAKE_CURRENT_LIST_FILE}"
  DEPENDS ${QUILLION_UI_SOURCES}
          "${QUILLION_UI_DIR}/index.html" "${QUILLION_UI_DIR}/package-lock.json"
          "${QUILLION_UI_DIR}/vite.config.ts" "${QUILLION_UI_DIR}/tsconfig.json"
  COMMENT "Building the page (npm run build in ui/)"
  USES_TERMINAL
  VERBATIM)
quillion_embed_folder(quillion_embedded_ui "${QUILLION_UI_DIR}/dist" "ui/dist"
                      "quillion::embeddedUi" BUILT_BY "${QUILLION_UI_STAMP}")
