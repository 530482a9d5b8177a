# mm_native_body_list(TARGET FOLDER OUT FUNCTION [HEADER]): generates OUT (under
# ${CMAKE_BINARY_DIR}/generated) holding FUNCTION(), the list of every native
# body opened by a line "MM_NATIVE_BODY(name)" or "MM_NATIVE_READ_BODY(name)" in
# FOLDER/*.cpp, and registers them before main runs.  The list references each
# body, so no registration depends on the linker keeping an object file; it is
# regenerated whenever a source of the folder changes.  HEADER declares
# FUNCTION when it is not mm::db::dataLayerNativeBodies.
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/GeneratedList.cmake)

function(mm_native_body_list target folder out function)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  mm_generated_list(${target} ${out} native_body_list.cmake "Collecting the native bodies of ${folder}" "${sources}"
                    FOLDER=${folder} FUNCTION=${function} "HEADER=${ARGN}")
endfunction()
