# Writes the "build_number" text resource ("build:N", N = number of commits) into OUT, touching
# the file only when the text changes so that nothing rebuilds needlessly.
set(count 0)
find_package(Git QUIET)
if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-list --count HEAD
        WORKING_DIRECTORY ${SOURCE_DIR} OUTPUT_VARIABLE out
        OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE rc)
    if(rc EQUAL 0 AND out MATCHES "^[0-9]+$")
        set(count ${out})
    endif()
endif()
set(text "// Generated at build time.\n#define MARROW_BUILD_NUMBER_TEXT \"build:${count}\"\n")
include(${CMAKE_CURRENT_LIST_DIR}/WriteIfChanged.cmake)
write_if_changed(${OUT} "${text}")
