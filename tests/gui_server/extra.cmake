# The handler tests live in one folder per group of areas; fixtures shared
# by several folders are included by their path below tests/gui_server.
target_include_directories(test_gui_server PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/gui_server)
