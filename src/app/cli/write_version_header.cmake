# Writes the version header (run at every build, so that the git description
# follows the checkout). Takes VERSION, SOURCE_DIR, TEMPLATE and OUTPUT;
# configure_file rewrites OUTPUT only when its text changes, so nothing is
# recompiled while the description stays the same.
set(TARVEL_VERSION_TEXT "${VERSION}")
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(COMMAND "${GIT_EXECUTABLE}" describe --always --dirty
                  WORKING_DIRECTORY "${SOURCE_DIR}"
                  OUTPUT_VARIABLE description OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE status ERROR_QUIET)
  if(status EQUAL 0 AND NOT description STREQUAL "")
    set(TARVEL_VERSION_TEXT "${VERSION} (${description})")
  endif()
endif()
configure_file("${TEMPLATE}" "${OUTPUT}" @ONLY)
