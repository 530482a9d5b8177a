# The host program's own sources are tested in process, and mmhost runs as a
# process: the real one, and mmhost_testcalls, which registers handlers of
# the tests (tests/host/program/, .cc so the test binary's glob skips it).
target_sources(test_host PRIVATE $<TARGET_OBJECTS:mmhostObj>)
add_executable(mmhost_testcalls ${CMAKE_CURRENT_SOURCE_DIR}/host/program/mmhost_testcalls.cc
               $<TARGET_OBJECTS:mmhostObj>)
target_link_libraries(mmhost_testcalls PRIVATE EvMediaMgr mm_deps)
add_dependencies(test_host mmhost mmhost_testcalls)
