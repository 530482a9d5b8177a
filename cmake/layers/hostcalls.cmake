# The generated list of host call areas: every gui_server/**/*.cpp line that
# starts with MM_HOST_CALL_AREA(name) names an area whose registration
# function mm::hostcalls::registerAllAreas() calls.
include(${CMAKE_SOURCE_DIR}/cmake/AreaList.cmake)
mm_area_list(EvMediaMgrObj HostCallAreas.cpp MM_HOST_CALL_AREA mmHostCallArea_
             gui_server/frame/EvMediaMgr_hostcalls_table.h mm::hostcalls)
