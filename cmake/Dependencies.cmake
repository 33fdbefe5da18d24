# Third-party code comes from Debian packages and is never copied into the
# repository. scripts/test.sh installs the packages.

set(QELIX_MINGW_ROOT /usr/${QELIX_TRIPLE})

# zlib: Debian's MinGW build, linked statically.
find_library(QELIX_ZLIB_A NAMES libz.a PATHS ${QELIX_MINGW_ROOT}/lib NO_DEFAULT_PATH REQUIRED)
add_library(zlib STATIC IMPORTED GLOBAL)
set_target_properties(zlib PROPERTIES IMPORTED_LOCATION ${QELIX_ZLIB_A})

# stb_image / stb_image_write: header-only. Only their own folder goes on the
# include path, never the host's /usr/include. The stdio entry points are off:
# images are decoded from memory and written through the checked writer.
set(QELIX_STB_DIR /usr/include/stb)
if(NOT EXISTS ${QELIX_STB_DIR}/stb_image.h)
  message(FATAL_ERROR "stb headers not found in ${QELIX_STB_DIR} (package libstb-dev)")
endif()
add_library(stb STATIC ${CMAKE_CURRENT_LIST_DIR}/stb_implementation.c)
target_include_directories(stb SYSTEM PUBLIC ${QELIX_STB_DIR})
target_compile_definitions(stb PUBLIC STBI_NO_STDIO STBI_WRITE_NO_STDIO)

# libwebp with sharpyuv, built for the target from the C sources of Debian's
# golang-github-bep-gowebp-dev. A source file of the package can be replaced
# by one of the project's own: append "relative/path.c=/absolute/own.c" to
# QELIX_WEBP_OVERRIDES before this file is included.
set(QELIX_WEBP_DIR /usr/share/gocode/src/github.com/bep/gowebp/libwebp_src)
if(NOT EXISTS ${QELIX_WEBP_DIR}/src/webp/encode.h)
  message(FATAL_ERROR "libwebp sources not found in ${QELIX_WEBP_DIR} (package golang-github-bep-gowebp-dev)")
endif()
file(GLOB_RECURSE webp_sources RELATIVE ${QELIX_WEBP_DIR}
     ${QELIX_WEBP_DIR}/src/*.c ${QELIX_WEBP_DIR}/sharpyuv/*.c)
list(FILTER webp_sources EXCLUDE REGEX "(mips|neon|msa)")
set(webp_files "")
foreach(relative IN LISTS webp_sources)
  set(file ${QELIX_WEBP_DIR}/${relative})
  foreach(override IN LISTS QELIX_WEBP_OVERRIDES)
    string(REPLACE "=" ";" pair "${override}")
    list(GET pair 0 replaced)
    if(replaced STREQUAL relative)
      list(GET pair 1 file)
    endif()
  endforeach()
  if(relative MATCHES "_sse41\\.c$")
    set_source_files_properties(${file} PROPERTIES COMPILE_OPTIONS -msse4.1)
  endif()
  list(APPEND webp_files ${file})
endforeach()
add_library(webp STATIC ${webp_files})
target_include_directories(webp PRIVATE ${QELIX_WEBP_DIR})
target_include_directories(webp SYSTEM PUBLIC ${QELIX_WEBP_DIR}/src)
# The dispatchers call the SSE4.1 code after a run-time CPU check.
target_compile_definitions(webp PRIVATE WEBP_HAVE_SSE41)
target_compile_options(webp PRIVATE -O2 -w)

# GoogleTest from Debian's googletest sources.
set(QELIX_GTEST_DIR /usr/src/googletest/googletest)
add_library(gtest STATIC ${QELIX_GTEST_DIR}/src/gtest-all.cc)
target_include_directories(gtest PRIVATE ${QELIX_GTEST_DIR})
target_include_directories(gtest SYSTEM PUBLIC ${QELIX_GTEST_DIR}/include)
target_compile_options(gtest PRIVATE -w)

# System libraries the program needs only for what it may never do are
# imported delay-loaded: such a DLL loads on the first call into it, not
# with the program, whose start each one slows. dlltool makes the import
# library from cmake/NAME-delayed.def, the functions the project calls
# (a call of one missing there fails to link: add it); mingw's delayimp
# resolves each function on its first call. Its thunk keeps only the
# integer argument registers: a function taking floating-point arguments
# cannot be imported this way. The library's symbols are named after it
# (__DELAY_IMPORT_DESCRIPTOR_libNAME_delayed_a). Sets QELIX_DELAYED_NAME to
# the library's path.
find_program(QELIX_DLLTOOL ${QELIX_TRIPLE}-dlltool REQUIRED)
function(qelix_delayed_import name)
  set(def ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/${name}-delayed.def)
  set(library ${CMAKE_BINARY_DIR}/lib${name}_delayed.a)
  execute_process(
    COMMAND ${QELIX_DLLTOOL} --input-def ${def} --dllname ${name}.dll --output-delaylib lib${name}_delayed.a
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "dlltool could not make ${library}")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${def})
  string(TOUPPER ${name} upper)
  set(QELIX_DELAYED_${upper} ${library} PARENT_SCOPE)
endfunction()
# The common controls: the first tooltip or native box. A tray program at
# rest never needs them; loaded with it they cost more than the rest of its
# imports together.
qelix_delayed_import(comctl32)
# Sockets: only the IP address box's local address.
qelix_delayed_import(ws2_32)
# The shell and its helpers: the system loads shcore.dll with either, from
# the program's folder first while it still searches there. Delay-loaded,
# they load only once the program has made the system folder the only
# place searched.
qelix_delayed_import(shell32)
qelix_delayed_import(shlwapi)
# GDI+ loads shcore.dll in the same way, and many of its functions take
# floating-point arguments: the program binds all of its imports at once as
# it starts, before the first call (app/program/WinMain.cpp), so no call
# ever passes through the thunk. Only the program imports it so; every
# other executable imports GDI+ as usual. The usual import library still
# gives the program the C++ classes' few helpers of its own (the cached
# string formats), and any function missing from the .def: the test of the
# libraries planted beside the program finds GDI+ imported at start then.
qelix_delayed_import(gdiplus)

# The Windows system libraries the program imports from.
add_library(windows_system INTERFACE)
target_link_libraries(windows_system INTERFACE
  user32 gdi32 $<$<STREQUAL:$<TARGET_PROPERTY:NAME>,qelix>:${QELIX_DELAYED_GDIPLUS}> gdiplus comdlg32 ${QELIX_DELAYED_COMCTL32} ${QELIX_DELAYED_WS2_32} ${QELIX_DELAYED_SHELL32}
  ${QELIX_DELAYED_SHLWAPI} delayimp
  ole32 oleaut32 uuid
  imm32 advapi32 oleacc winmm)
