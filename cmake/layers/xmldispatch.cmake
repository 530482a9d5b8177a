# The generated list of XML dispatch areas: every gui_server/*.cpp line that
# starts with MM_XML_DISPATCH_AREA(name) names an area whose registration
# function registerAllAreas() calls.  The list is regenerated whenever a
# handler source changes, and the generated unit references every area, so
# no registration depends on the linker keeping an unreferenced object.
file(GLOB MM_XMLDISPATCH_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/gui_server/*.cpp)
set(MM_XMLDISPATCH_OUT ${CMAKE_BINARY_DIR}/generated/XmlDispatchAreas.cpp)
add_custom_command(
  OUTPUT ${MM_XMLDISPATCH_OUT}
  COMMAND ${CMAKE_COMMAND} -DOUT=${MM_XMLDISPATCH_OUT}
          "-DSOURCES=${MM_XMLDISPATCH_SOURCES}"
          -P ${CMAKE_SOURCE_DIR}/cmake/scripts/xmldispatch_areas.cmake
  DEPENDS ${MM_XMLDISPATCH_SOURCES} ${CMAKE_SOURCE_DIR}/cmake/scripts/xmldispatch_areas.cmake
  COMMENT "Collecting XML dispatch areas"
  VERBATIM)
target_sources(EvMediaMgrObj PRIVATE ${MM_XMLDISPATCH_OUT})
