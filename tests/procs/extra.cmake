# The test native bodies of tests/procs/native/ are listed and registered by
# the same generated list as the library's native body folders.
include(${CMAKE_SOURCE_DIR}/cmake/NativeBodyList.cmake)
mm_native_body_list(test_procs tests/procs/native ProcsTestNativeBodies.cpp mm::test::procsNativeBodies
                    procs/native/TestBodies.h)
