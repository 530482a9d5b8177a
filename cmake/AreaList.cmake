# mm_area_list(LAYER OUT MACRO FUNCTION_PREFIX HEADER NAMESPACE): generates OUT
# (under ${CMAKE_BINARY_DIR}/generated) holding NAMESPACE::registerAllAreas,
# which calls FUNCTION_PREFIX<area>(table) for every line of gui_server/**/*.cpp
# that starts with MACRO(area).  The list is regenerated whenever a handler
# source changes, and the generated unit references every area, so no
# registration depends on the linker keeping an unreferenced object.
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/GeneratedList.cmake)

function(mm_area_list layer out macro prefix header namespace)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/gui_server/*.cpp)
  mm_generated_list(${layer} ${out} area_list.cmake "Collecting ${macro} areas" "${sources}"
                    MACRO=${macro} PREFIX=${prefix} HEADER=${header} NAMESPACE=${namespace})
endfunction()
