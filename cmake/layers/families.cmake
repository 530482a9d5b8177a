# Table binding families: every header under include/Db/Tbl/ gets one
# generated source that defines its members, and one generated source lists
# them all (and registers each table's DDL with the schema installer), so
# no declared family escapes the build, the schema or the family test.
file(GLOB MM_TABLE_FAMILY_HEADERS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/include/Db/Tbl/*.h)
list(SORT MM_TABLE_FAMILY_HEADERS)

set(MM_FAMILY_GEN_DIR ${CMAKE_BINARY_DIR}/generated/families)
set(MM_FAMILY_LIST_INCLUDES "")
set(MM_FAMILY_LIST_ENTRIES "")
foreach(header ${MM_TABLE_FAMILY_HEADERS})
  get_filename_component(family ${header} NAME_WE)
  set(source ${MM_FAMILY_GEN_DIR}/Tbl_${family}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT
"// Generated from include/Db/Tbl/${family}.h: the members of its binding family.
#include \"Db/Tbl/${family}.h\"
#include \"Db/TableFamilyDefine.h\"

MM_DEFINE_TABLE_FAMILY(${family})
")
  target_sources(mmdb PRIVATE ${source})
  string(APPEND MM_FAMILY_LIST_INCLUDES "#include \"Db/Tbl/${family}.h\"\n")
  string(APPEND MM_FAMILY_LIST_ENTRIES "      &${family}::family(),\n")
endforeach()

file(CONFIGURE OUTPUT ${MM_FAMILY_GEN_DIR}/TableFamilyList.cpp CONTENT
"// Generated: every table binding family declared under include/Db/Tbl/.
#include <vector>

#include \"Db/TableFamilyDesc.h\"
#include \"platform/db/Database.h\"
${MM_FAMILY_LIST_INCLUDES}
namespace mm::db {

const std::vector<const TableFamilyDesc*>& tableFamilies() {
  static const std::vector<const TableFamilyDesc*> all = {
${MM_FAMILY_LIST_ENTRIES}  };
  return all;
}

namespace {
// Each table's DDL joins the main file's schema before any install runs.
[[maybe_unused]] const bool kTablesRegistered = [] {
  for (const TableFamilyDesc* family : tableFamilies()) {
    registerGeneratedTable(family->objectName, family->texts().ddl);
  }
  return true;
}();
}  // namespace

}  // namespace mm::db
")
target_sources(mmdb PRIVATE ${MM_FAMILY_GEN_DIR}/TableFamilyList.cpp)
