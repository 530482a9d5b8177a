# The fuzz targets' entry functions are compiled into test_fuzz so their seed
# corpora replay as ordinary tests; the request targets set up their requests
# as mmhost does (mmhostObj) on the demo database of FuzzDatabase.cpp, and
# judge each by the request oracles of fuzz/oracles/ (mmfuzzshared).
file(GLOB MM_FUZZ_TARGET_SRCS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/*/target.cpp)
target_sources(test_fuzz PRIVATE ${MM_FUZZ_TARGET_SRCS} $<TARGET_OBJECTS:mmfuzzshared> $<TARGET_OBJECTS:mmhostObj>)
