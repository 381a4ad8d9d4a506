# The subsystems and the shared platform layer are standard C++ only. Qt's headers are not
# on their include path at all; window-system headers sit on the default path, so we put a
# directory in front of it whose copies of those headers stop the build.
set(QUOVEL_BOUNDARY_DIR ${CMAKE_BINARY_DIR}/boundary)
file(GLOB_RECURSE _quovel_x11_headers RELATIVE /usr/include
     /usr/include/X11/*.h /usr/include/xcb/*.h /usr/include/wayland-*.h)
list(APPEND _quovel_x11_headers windows.h Windows.h winuser.h)
foreach(header ${_quovel_x11_headers})
    set(_poison ${QUOVEL_BOUNDARY_DIR}/${header})
    if(NOT EXISTS ${_poison})
        file(WRITE ${_poison}
             "#error \"${header}: window-system headers are not allowed here; use a platform service\"\n")
    endif()
endforeach()

function(quovel_standard_cxx_only target)
    target_include_directories(${target} BEFORE PRIVATE ${QUOVEL_BOUNDARY_DIR})
endfunction()
