# Warnings for the project's own code (never for third-party sources).
function(qelix_own_code target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror
    $<$<COMPILE_LANGUAGE:CXX>:-Wno-missing-field-initializers>)
endfunction()

# One static library per folder: every .cpp and .c file in it, except the
# program's entry point. Includes are written from the repository root
# ("framework/core/UIString.h").
#   qelix_module(qelix_core LINK qelix_zip zlib)
function(qelix_module name)
  cmake_parse_arguments(M "" "" "LINK" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  list(FILTER sources EXCLUDE REGEX "/WinMain\\.cpp$")
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${M_LINK})
  qelix_own_code(${name})
  set_property(GLOBAL APPEND PROPERTY QELIX_MODULES ${name})
endfunction()
