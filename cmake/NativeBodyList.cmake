# mm_native_body_list(TARGET FOLDER OUT FUNCTION [HEADER]): generates OUT (under
# ${CMAKE_BINARY_DIR}/generated) holding FUNCTION(), the list of every native
# body opened by a line "MM_NATIVE_BODY(name)" in FOLDER/*.cpp, and registers
# them before main runs.  The list references each body, so no registration
# depends on the linker keeping an object file; it is regenerated whenever a
# source of the folder changes.  HEADER declares FUNCTION when it is not
# mm::db::dataLayerNativeBodies.
include_guard(GLOBAL)

function(mm_native_body_list target folder out function)
  set(header "${ARGN}")
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  set(path ${CMAKE_BINARY_DIR}/generated/${out})
  add_custom_command(
    OUTPUT ${path}.stamp
    BYPRODUCTS ${path}
    COMMAND ${CMAKE_COMMAND} -DOUT=${path} "-DSOURCES=${sources}" -DFOLDER=${folder} -DFUNCTION=${function}
            -DHEADER=${header} -P ${CMAKE_SOURCE_DIR}/cmake/scripts/native_body_list.cmake
    COMMAND ${CMAKE_COMMAND} -E touch ${path}.stamp
    DEPENDS ${sources} ${CMAKE_SOURCE_DIR}/cmake/scripts/native_body_list.cmake
    COMMENT "Collecting the native bodies of ${folder}"
    VERBATIM)
  target_sources(${target} PRIVATE ${path} ${path}.stamp)
endfunction()
