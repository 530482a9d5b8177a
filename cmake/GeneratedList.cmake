# mm_generated_list(TARGET OUT SCRIPT COMMENT SOURCES [NAME=VALUE...]): runs
# cmake/scripts/SCRIPT with -DOUT=<generated/OUT> -DSOURCES=SOURCES and each
# -DNAME=VALUE whenever a source or the script changes, and adds OUT to
# TARGET.  OUT is the byproduct of a stamp: the script rewrites it only when
# it changes, and Ninja's restat then leaves its dependents alone.
include_guard(GLOBAL)

function(mm_generated_list target out script comment sources)
  set(path ${CMAKE_BINARY_DIR}/generated/${out})
  set(defines "")
  foreach(define ${ARGN})
    list(APPEND defines "-D${define}")
  endforeach()
  add_custom_command(
    OUTPUT ${path}.stamp
    BYPRODUCTS ${path}
    COMMAND ${CMAKE_COMMAND} -DOUT=${path} "-DSOURCES=${sources}" ${defines}
            -P ${CMAKE_SOURCE_DIR}/cmake/scripts/${script}
    COMMAND ${CMAKE_COMMAND} -E touch ${path}.stamp
    DEPENDS ${sources} ${CMAKE_SOURCE_DIR}/cmake/scripts/${script} ${CMAKE_SOURCE_DIR}/cmake/scripts/list_helpers.cmake
    COMMENT "${comment}"
    VERBATIM)
  target_sources(${target} PRIVATE ${path} ${path}.stamp)
endfunction()
