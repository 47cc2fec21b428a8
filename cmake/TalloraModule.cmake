# tallora_add_module: one module program folder in a few lines. Called from
# the folder's own CMakeLists.txt:
#
#   tallora_add_module(accounting PROGRAM CONTABILIDAD
#     SOURCES DAT_CON.h DAT_CON.cpp CON_MEN.h CON_MEN.cpp ...
#     LIBS tallora_posting tallora_report
#     TESTS AccountingTest.cpp JournalTest.cpp
#     TEST_LIBS tallora_shell)
#
# It builds
#   - tallora_<folder>, the static library of the folder's units (SOURCES),
#     linking tallora_common and LIBS, with the source root as include folder;
#   - PROGRAM, the executable from the folder's main.cpp, in bin/;
#   - <folder>_tests, the folder's one test binary from TESTS (files in
#     <folder>/tests/), linking the library, the test installation and
#     fixtures, the scripted dialogs, a main with a QApplication, Qt Test and
#     TEST_LIBS. Its sources see TALLORA_TEST_DATA, the folder
#     <folder>/tests/data where reference files live.
function(tallora_add_module folder)
  cmake_parse_arguments(M "" "PROGRAM" "SOURCES;LIBS;TESTS;TEST_LIBS" ${ARGN})
  if(M_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "tallora_add_module(${folder}): unknown arguments ${M_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT M_PROGRAM OR NOT M_SOURCES)
    message(FATAL_ERROR "tallora_add_module(${folder}): PROGRAM and SOURCES are required")
  endif()

  set(library tallora_${folder})
  add_library(${library} STATIC ${M_SOURCES})
  target_include_directories(${library} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${library} PUBLIC tallora_common ${M_LIBS})

  add_executable(${M_PROGRAM} main.cpp)
  target_link_libraries(${M_PROGRAM} PRIVATE ${library})

  if(M_TESTS)
    list(TRANSFORM M_TESTS PREPEND tests/)
    set(tests ${folder}_tests)
    tallora_add_tests(${tests}
      SOURCES ${M_TESTS}
      LIBS ${library} tallora_testing_main tallora_ui_testing Qt6::Test ${M_TEST_LIBS})
    target_compile_definitions(${tests} PRIVATE
      TALLORA_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
  endif()
endfunction()
