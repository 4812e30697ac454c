# One library per source folder. Sources are picked up from the folder itself (detail/ included), so
# adding a file never means editing a list.
function(lobby_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(FILTER srcs INCLUDE REGEX "\\.cpp$")
  if(NOT srcs)
    # A folder with headers only so far.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# The shared test support of one layer: every source of tests/<folder>/ itself (its subfolders hold the
# support of higher layers and have libraries of their own). DEPS are linked publicly: a suite that takes
# this support gets them too.
function(lobby_test_support name folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# One GoogleTest binary per tested folder, built from tests/<folder>/. SUPPORT names the one test support
# library the suite stands on (tests/CMakeLists.txt makes one per layer); it is always stated, never
# guessed, so that a suite of platform/ never links the support of a higher layer by accident. TOP_ONLY takes the
# folder's own files and not its subfolders (which then have binaries of their own).
function(lobby_test name folder)
  cmake_parse_arguments(ARG "TOP_ONLY" "SUPPORT" "DEPS" ${ARGN})
  if(NOT ARG_SUPPORT)
    message(FATAL_ERROR "lobby_test(${name}): SUPPORT <test support library> is missing")
  endif()
  if(ARG_TOP_ONLY)
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  else()
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  endif()
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARG_SUPPORT} ${ARG_DEPS} GTest::gmock GTest::gtest)
  add_test(NAME ${name} COMMAND ${name})
  # The rendered resources (cmake/LobbyArt.cmake); the ThreadSanitizer tree has no art step and reads the
  # source folder.
  set(resources ${PROJECT_SOURCE_DIR}/resources)
  if(TARGET lobby_resources)
    set(resources ${CMAKE_BINARY_DIR}/resources)
    add_dependencies(${name} lobby_resources)
  endif()
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "LOBBY_RESOURCES=${resources};LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0;TSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/tsan.supp;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
endfunction()

# One benchmark program per file under bench/, skipped until the file exists.
function(lobby_bench name file)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${file})
    return()
  endif()
  add_executable(${name} ${file})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
endfunction()
