# The program's resources: the skin archive (ZIP 134), made from skin/ at
# build time; icons and cursors drawn by art/make_art.py; the manifest.
set(QELIX_PYTHON /usr/bin/python3 CACHE FILEPATH "Debian's python3 with PIL, for build-time art")
set(art_dir ${CMAKE_BINARY_DIR}/art)
set(art_files
    ${art_dir}/qelix.ico ${art_dir}/qelix_secondary.ico
    ${art_dir}/cursor129.cur ${art_dir}/cursor130.cur ${art_dir}/cursor131.cur
    ${art_dir}/cursor132.cur ${art_dir}/cursor133.cur)
add_custom_command(OUTPUT ${art_files}
  COMMAND ${QELIX_PYTHON} ${PROJECT_SOURCE_DIR}/art/make_art.py ${art_dir}
  DEPENDS ${PROJECT_SOURCE_DIR}/art/make_art.py
  COMMENT "Drawing icons and cursors")

file(GLOB_RECURSE skin_files RELATIVE ${PROJECT_SOURCE_DIR}/skin CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/skin/*)
list(SORT skin_files)
list(TRANSFORM skin_files PREPEND ${PROJECT_SOURCE_DIR}/skin/ OUTPUT_VARIABLE skin_paths)
set(skin_zip ${CMAKE_BINARY_DIR}/skin.zip)
add_custom_command(OUTPUT ${skin_zip}
  COMMAND ${CMAKE_COMMAND} -E rm -f ${skin_zip}
  COMMAND ${CMAKE_COMMAND} -E tar cf ${skin_zip} --format=zip -- ${skin_files}
  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}/skin
  DEPENDS ${skin_paths}
  COMMENT "Packing the skin archive")

set(QELIX_SKIN_ZIP ${skin_zip})
set(QELIX_ART_DIR ${art_dir})
set(QELIX_MANIFEST ${PROJECT_SOURCE_DIR}/app/program/qelix.manifest)
configure_file(${PROJECT_SOURCE_DIR}/app/program/qelix.rc.in ${CMAKE_BINARY_DIR}/qelix.rc @ONLY)
set_source_files_properties(${CMAKE_BINARY_DIR}/qelix.rc PROPERTIES
  OBJECT_DEPENDS "${skin_zip};${art_files};${QELIX_MANIFEST}")
add_library(qelix_resources OBJECT ${CMAKE_BINARY_DIR}/qelix.rc)
