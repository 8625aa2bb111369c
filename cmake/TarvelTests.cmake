include(GoogleTest)

# The labels of the tests: every test carries one of
#   unit       quick and widget-free
#   window     drives a window on the offscreen platform
#   reference  compares with R (Rscript) or GDAL's programs
# and the long ones (a second or more in a Release build) carry `slow`, in
# place of `unit` for a widget-free one: `ctest -L unit` runs the quick tests,
# `ctest -LE slow` all but the long ones, a plain `ctest` the whole suite.

# tarvel_discover_tests(TARGET LABEL label [ENVIRONMENT var=value...]
#                       [CASES pattern labels [pattern labels ...]])
# The GoogleTest cases of TARGET, labelled LABEL, except those matched by the
# gtest patterns of CASES, which carry their own labels instead: one label,
# or a comma list such as "reference,slow" for a pattern that is one test's
# full name. The patterns must not overlap.
function(tarvel_discover_tests target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "LABEL" "ENVIRONMENT;CASES")
  set(common)
  if(arg_ENVIRONMENT)
    list(APPEND common ENVIRONMENT "${arg_ENVIRONMENT}")
  endif()
  set(others)
  set(relabel)
  while(arg_CASES)
    list(POP_FRONT arg_CASES pattern labels)
    string(REPLACE "," ";" labels "${labels}")
    list(GET labels 0 first)
    gtest_discover_tests(${target} TEST_FILTER "${pattern}" PROPERTIES LABELS ${first} ${common})
    list(APPEND others "${pattern}")
    list(LENGTH labels count)
    if(count GREATER 1)
      # GoogleTest's discovery passes one value per property: the list is set
      # after it, by name (ctest says so when the name no longer exists).
      string(APPEND relabel "set_tests_properties([=[${pattern}]=] PROPERTIES LABELS \"${labels}\")\n")
    endif()
  endwhile()
  if(others)
    list(JOIN others ":" others)
    gtest_discover_tests(${target} TEST_FILTER "-${others}" PROPERTIES LABELS ${arg_LABEL} ${common})
  else()
    gtest_discover_tests(${target} PROPERTIES LABELS ${arg_LABEL} ${common})
  endif()
  if(relabel)
    set(file ${CMAKE_CURRENT_BINARY_DIR}/${target}_labels.cmake)
    file(WRITE ${file} "${relabel}")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${file})
  endif()
endfunction()
