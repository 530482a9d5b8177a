# mm_area_list(LAYER OUT MACRO FUNCTION_PREFIX HEADER NAMESPACE): generates OUT
# (under ${CMAKE_BINARY_DIR}/generated) holding NAMESPACE::registerAllAreas,
# which calls FUNCTION_PREFIX<area>(table) for every line of gui_server/*.cpp
# that starts with MACRO(area).  The list is regenerated whenever a handler
# source changes, and the generated unit references every area, so no
# registration depends on the linker keeping an unreferenced object.
include_guard(GLOBAL)

function(mm_area_list layer out macro prefix header namespace)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/gui_server/*.cpp)
  set(path ${CMAKE_BINARY_DIR}/generated/${out})
  # The list is a byproduct of a stamp: the script rewrites it only when it
  # changes, and Ninja's restat then leaves its dependents alone.
  add_custom_command(
    OUTPUT ${path}.stamp
    BYPRODUCTS ${path}
    COMMAND ${CMAKE_COMMAND} -DOUT=${path} "-DSOURCES=${sources}" -DMACRO=${macro} -DPREFIX=${prefix}
            -DHEADER=${header} -DNAMESPACE=${namespace}
            -P ${CMAKE_SOURCE_DIR}/cmake/scripts/area_list.cmake
    COMMAND ${CMAKE_COMMAND} -E touch ${path}.stamp
    DEPENDS ${sources} ${CMAKE_SOURCE_DIR}/cmake/scripts/area_list.cmake
    COMMENT "Collecting ${macro} areas"
    VERBATIM)
  target_sources(${layer} PRIVATE ${path} ${path}.stamp)
endfunction()
