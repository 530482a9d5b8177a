# The message catalogue tables of mmbase, generated from their data files in
# platform/log/catalogue/ by a small host tool.
add_executable(mm_catalogue_gen ${CMAKE_SOURCE_DIR}/cmake/tools/catalogue_gen.cpp)
set(MM_CATALOGUE_DIR ${CMAKE_SOURCE_DIR}/platform/log/catalogue)
set(MM_CATALOGUE_OUT ${CMAKE_BINARY_DIR}/generated/platform/log/catalogue/CatalogueTables.cpp)
add_custom_command(
  OUTPUT ${MM_CATALOGUE_OUT}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated/platform/log/catalogue
  COMMAND mm_catalogue_gen ${MM_CATALOGUE_OUT}
          MmEvErrors ${MM_CATALOGUE_DIR}/errors.tsv
          MmStrings ${MM_CATALOGUE_DIR}/strings.tsv
  DEPENDS mm_catalogue_gen ${MM_CATALOGUE_DIR}/errors.tsv ${MM_CATALOGUE_DIR}/strings.tsv
  COMMENT "Generating the message catalogue tables"
  VERBATIM)
target_sources(mmbase PRIVATE ${MM_CATALOGUE_OUT})
