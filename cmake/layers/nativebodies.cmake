# The generated lists of native procedure and query bodies: db/sqlite/native/
# (bodies that need only the data layer) in mmdb, platform/bodies/ (bodies
# that build or read message classes) in mmplatform, so nothing links upward.
include(${CMAKE_SOURCE_DIR}/cmake/NativeBodyList.cmake)
mm_native_body_list(mmdb db/sqlite/native NativeBodiesData.cpp mm::db::dataLayerNativeBodies)
mm_native_body_list(mmplatform platform/bodies NativeBodiesPlatform.cpp mm::bodies::platformNativeBodies
                    platform/bodies/PlatformBodies.h)
