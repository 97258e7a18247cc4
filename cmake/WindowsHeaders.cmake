# Debian's header-only libraries (nlohmann-json, tl-expected) for the cross build. Their
# CMake packages name /usr/include, whose C library headers would hide MinGW's, so the
# build sees only their own folders, through links.
set(QUILLION_HOST_INCLUDE_DIR /usr/include CACHE PATH "Where nlohmann/ and tl/ are")
set(QUILLION_HEADER_ONLY_DIR ${CMAKE_BINARY_DIR}/header-only)
file(MAKE_DIRECTORY ${QUILLION_HEADER_ONLY_DIR})
foreach(folder nlohmann tl)
  if(NOT EXISTS ${QUILLION_HOST_INCLUDE_DIR}/${folder})
    message(FATAL_ERROR "${QUILLION_HOST_INCLUDE_DIR}/${folder} is missing: run scripts/setup.sh")
  endif()
  file(CREATE_LINK ${QUILLION_HOST_INCLUDE_DIR}/${folder} ${QUILLION_HEADER_ONLY_DIR}/${folder} SYMBOLIC)
endforeach()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
add_library(tl::expected INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${QUILLION_HEADER_ONLY_DIR})
target_include_directories(tl::expected SYSTEM INTERFACE ${QUILLION_HEADER_ONLY_DIR})
