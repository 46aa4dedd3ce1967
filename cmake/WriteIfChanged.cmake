# write_if_changed(PATH TEXT): writes TEXT to PATH only when it differs, so that a generated
# file's time stamp, and what depends on it, moves only when its content does.
function(write_if_changed path text)
    set(old "")
    if(EXISTS ${path})
        file(READ ${path} old)
    endif()
    if(NOT "${old}" STREQUAL "${text}")
        file(WRITE ${path} "${text}")
    endif()
endfunction()
