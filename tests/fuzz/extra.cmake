# The fuzz targets' entry functions are compiled into test_fuzz so their seed
# corpora replay as ordinary tests; the host-call target sets up its requests
# as mmhost does (mmhostObj).
file(GLOB MM_FUZZ_TARGET_SRCS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/*/target.cpp)
target_sources(test_fuzz PRIVATE ${MM_FUZZ_TARGET_SRCS} $<TARGET_OBJECTS:mmhostObj>)
