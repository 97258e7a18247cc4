# The bench's native programs (bench/run builds and runs them; not part of the tests).
add_executable(quillion_backend_bench EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/bench/backend_bench.cpp)
target_link_libraries(quillion_backend_bench PRIVATE quillion_bridge)

# md4c's HTML renderer, the preview's floor. Optional: without it the bench leaves that one
# comparison out.
pkg_check_modules(MD4C_HTML QUIET IMPORTED_TARGET md4c-html)
if(MD4C_HTML_FOUND)
  enable_language(C)
  add_executable(quillion_md4c_bench EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/bench/md4c_bench.c)
  target_link_libraries(quillion_md4c_bench PRIVATE PkgConfig::MD4C_HTML)
else()
  execute_process(COMMAND ${PKG_CONFIG_EXECUTABLE} --print-errors --exists md4c-html
                  ERROR_VARIABLE md4c_error ERROR_STRIP_TRAILING_WHITESPACE)
  string(REGEX MATCH "[^\n]*$" md4c_error "${md4c_error}")
  message(STATUS "md4c's HTML renderer is missing (${md4c_error}): the bench leaves its "
                 "preview floor out. scripts/setup.sh --tests installs libmd4c-html0-dev and libmd4c-dev.")
endif()
