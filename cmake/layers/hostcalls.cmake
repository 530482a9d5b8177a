# The generated list of host call areas: every gui_server/*.cpp line that
# starts with MM_HOST_CALL_AREA(name) names an area whose registration
# function registerAllAreas() calls.  The list is regenerated whenever a
# handler source changes, and the generated unit references every area, so
# no registration depends on the linker keeping an unreferenced object.
file(GLOB MM_HOSTCALL_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/gui_server/*.cpp)
set(MM_HOSTCALL_OUT ${CMAKE_BINARY_DIR}/generated/HostCallAreas.cpp)
add_custom_command(
  OUTPUT ${MM_HOSTCALL_OUT}
  COMMAND ${CMAKE_COMMAND} -DOUT=${MM_HOSTCALL_OUT}
          "-DSOURCES=${MM_HOSTCALL_SOURCES}"
          -P ${CMAKE_SOURCE_DIR}/cmake/scripts/hostcall_areas.cmake
  DEPENDS ${MM_HOSTCALL_SOURCES} ${CMAKE_SOURCE_DIR}/cmake/scripts/hostcall_areas.cmake
  COMMENT "Collecting host call areas"
  VERBATIM)
target_sources(EvMediaMgrObj PRIVATE ${MM_HOSTCALL_OUT})
