# Stored-procedure and ad-hoc query binding families: every header under
# include/Db/Proc/ and include/Db/Cursor/ is named after its database object
# and declares the class of that name with its first letter in upper case.
# Each gets one generated source that defines its members, and one generated
# source lists them all, so no declared family escapes the build or the
# table-driven body test.
set(MM_CALL_FAMILY_GEN_DIR ${CMAKE_BINARY_DIR}/generated/families)
set(MM_CALL_FAMILY_INCLUDES "")
set(MM_CALL_FAMILY_ENTRIES "")

# A macro, so the lists grow in the including scope.
macro(mm_call_families folder define_macro)
  file(GLOB mm_call_headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/include/Db/${folder}/*.h)
  list(SORT mm_call_headers)
  foreach(header ${mm_call_headers})
    get_filename_component(object ${header} NAME_WE)
    string(SUBSTRING ${object} 0 1 first)
    string(SUBSTRING ${object} 1 -1 rest)
    string(TOUPPER ${first} first)
    set(family ${first}${rest})
    set(source ${MM_CALL_FAMILY_GEN_DIR}/${folder}_${object}.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT
"// Generated from include/Db/${folder}/${object}.h: the members of its binding family.
#include \"Db/${folder}/${object}.h\"
#include \"Db/CallFamilyDefine.h\"

${define_macro}(${family})
")
    target_sources(mmdb PRIVATE ${source})
    set(MM_CALL_FAMILY_INCLUDES "${MM_CALL_FAMILY_INCLUDES}#include \"Db/${folder}/${object}.h\"\n")
    set(MM_CALL_FAMILY_ENTRIES "${MM_CALL_FAMILY_ENTRIES}      &${family}::family(),\n")
  endforeach()
endmacro()

mm_call_families(Proc MM_DEFINE_PROC_FAMILY)
mm_call_families(Cursor MM_DEFINE_QUERY_FAMILY)

file(CONFIGURE OUTPUT ${MM_CALL_FAMILY_GEN_DIR}/CallFamilyList.cpp CONTENT
"// Generated: every procedure and query binding family declared under
// include/Db/Proc/ and include/Db/Cursor/.
#include <vector>

#include \"Db/TableFamilyDesc.h\"
${MM_CALL_FAMILY_INCLUDES}
namespace mm::db {

const std::vector<const TableFamilyDesc*>& callFamilies() {
  static const std::vector<const TableFamilyDesc*> all = {
${MM_CALL_FAMILY_ENTRIES}  };
  return all;
}

}  // namespace mm::db
")
target_sources(mmdb PRIVATE ${MM_CALL_FAMILY_GEN_DIR}/CallFamilyList.cpp)
