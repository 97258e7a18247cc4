# The bench's native programs (bench/run builds and runs them; not part of the tests).
add_executable(quillion_backend_bench EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/bench/backend_bench.cpp)
target_link_libraries(quillion_backend_bench PRIVATE quillion_bridge)

# md4c's HTML renderer, the preview's floor; bench/run installs it when missing.
pkg_check_modules(MD4C_HTML IMPORTED_TARGET md4c-html)
if(MD4C_HTML_FOUND)
  enable_language(C)
  add_executable(quillion_md4c_bench EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/bench/md4c_bench.c)
  target_link_libraries(quillion_md4c_bench PRIVATE PkgConfig::MD4C_HTML)
endif()
