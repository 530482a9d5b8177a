# Helpers of the generated-list scripts (area_list.cmake, native_body_list.cmake).

# OUT_VAR: the sorted, distinct names NAME of every line of SOURCES that
# starts with MACRO(NAME).
function(mm_names_opened_by macro sources out_var)
  set(names "")
  foreach(src ${sources})
    file(STRINGS ${src} lines REGEX "^${macro}\\([A-Za-z0-9_]+\\)")
    foreach(line ${lines})
      string(REGEX REPLACE "^${macro}\\(([A-Za-z0-9_]+)\\).*" "\\1" name "${line}")
      list(APPEND names ${name})
    endforeach()
  endforeach()
  list(SORT names)
  list(REMOVE_DUPLICATES names)
  set(${out_var} "${names}" PARENT_SCOPE)
endfunction()

# Writes TEXT to OUT only when it differs, so an unrelated edit recompiles nothing.
function(mm_write_if_changed out text)
  if(EXISTS ${out})
    file(READ ${out} old)
    if(old STREQUAL text)
      return()
    endif()
  endif()
  file(WRITE ${out} "${text}")
endfunction()
