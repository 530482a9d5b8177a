# The family expectation files include "bindings/FamilyExpectation.h".
target_include_directories(test_bindings PRIVATE ${CMAKE_SOURCE_DIR}/tests)

# A family declaring one column name twice must be rejected by the compiler
# with the family check's own message.
add_test(NAME bindings.RejectsRepeatedColumnName
         COMMAND ${CMAKE_CXX_COMPILER} -std=c++20 -fsyntax-only
                 -I${CMAKE_SOURCE_DIR} -I${CMAKE_SOURCE_DIR}/include -I${CMAKE_BINARY_DIR}/generated
                 ${CMAKE_CURRENT_SOURCE_DIR}/bindings/compile_fail/RepeatedColumn.cc)
set_tests_properties(bindings.RejectsRepeatedColumnName PROPERTIES
                     PASS_REGULAR_EXPRESSION "repeated column name in the family RepeatedColumn")
