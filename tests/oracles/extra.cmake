# The request oracles run every demo request (through mmhost's entry,
# mmhostObj) and every seed of the request fuzz targets (whose input forms
# their target.cpp reads), judged by fuzz/oracles/ on the databases of
# fuzz/FuzzDatabase.cpp (mmfuzzshared).
file(GLOB MM_ORACLE_TARGET_SRCS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/host_call/target.cpp
     ${CMAKE_SOURCE_DIR}/fuzz/xml_request/target.cpp)
target_sources(test_oracles PRIVATE ${MM_ORACLE_TARGET_SRCS} $<TARGET_OBJECTS:mmfuzzshared>
               $<TARGET_OBJECTS:mmhostObj>)
target_include_directories(test_oracles PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
