# The generated list of XML dispatch areas: every gui_server/**/*.cpp line that
# starts with MM_XML_DISPATCH_AREA(name) names an area whose registration
# function mm::xmldispatch::registerAllAreas() calls.
include(${CMAKE_SOURCE_DIR}/cmake/AreaList.cmake)
mm_area_list(EvMediaMgrObj XmlDispatchAreas.cpp MM_XML_DISPATCH_AREA mmXmlDispatchArea_
             gui_server/frame/EvMediaMgr_xmldispatch_table.h mm::xmldispatch)
