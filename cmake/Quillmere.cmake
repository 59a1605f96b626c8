# Shared helpers: one static library per source folder, one test binary per
# test folder, one benchmark binary per benchmark folder.

set(QM_ROOT ${CMAKE_SOURCE_DIR})

function(qm_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-unused-parameter)
  if(QM_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# Address and undefined-behaviour checks; an out-of-range float-to-integer
# conversion is undefined too but not part of "undefined", so it is named.
# The fuzz build adds libFuzzer's coverage instrumentation to every library.
set(QM_SANITIZERS address,undefined,float-cast-overflow)
function(qm_sanitize target)
  if(QM_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=${QM_SANITIZERS} -fno-sanitize-recover=all -fno-omit-frame-pointer)
    target_link_options(${target} PUBLIC -fsanitize=${QM_SANITIZERS})
  endif()
  if(QM_FUZZ)
    # clang 14 cannot lay out the function-type check beside the coverage
    # sections of a split coroutine ("Cannot represent a difference across
    # sections"); the sanitizer build keeps that check.
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link -fno-sanitize=function)
  endif()
  if(QM_TSAN)
    target_compile_options(${target} PRIVATE -fsanitize=thread -fno-omit-frame-pointer)
    target_link_options(${target} PUBLIC -fsanitize=thread)
  endif()
endfunction()

# The checkout's folders reach the code as build constants (QM_RESOURCE_ROOT,
# QM_SOURCE_ROOT). They go only into the sources that name them, or into every
# source of a folder whose headers name them, so that a checkout in another
# place recompiles those files alone and a compiler cache stays useful.
function(qm_root_constants)
  set(folder_uses OFF)
  file(GLOB headers ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(header ${headers})
    file(READ ${header} text)
    if(text MATCHES "QM_RESOURCE_ROOT|QM_SOURCE_ROOT")
      set(folder_uses ON)
    endif()
  endforeach()
  foreach(src ${ARGN})
    file(READ ${src} text)
    if(folder_uses OR text MATCHES "QM_RESOURCE_ROOT|QM_SOURCE_ROOT")
      set_property(SOURCE ${src} APPEND PROPERTY COMPILE_DEFINITIONS
        QM_SOURCE_ROOT="${QM_ROOT}" QM_RESOURCE_ROOT="${QM_ROOT}/resources")
    endif()
  endforeach()
endfunction()

# qm_library(<name> [DEPS <targets>...])
# Compiles every .cpp directly inside the calling folder. A folder with no
# sources yet becomes an interface library so that dependants still link.
function(qm_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${QM_ROOT})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    target_compile_definitions(${name} PUBLIC
      QM_VERSION_CODE=${QM_VERSION_CODE}
      QM_VERSION_NAME="${QM_VERSION_NAME}")
    qm_root_constants(${srcs})
    qm_warnings(${name})
    qm_sanitize(${name})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${QM_ROOT})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# qm_test(<name> [DEPS <targets>...])
# One GoogleTest binary from every .cpp in the calling folder, with the test
# main of tests/support (a test that logs an unexpected error fails).
function(qm_test name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock qm_test_main)
  qm_root_constants(${srcs})
  qm_warnings(${name})
  qm_sanitize(${name})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    PROPERTIES ENVIRONMENT "QM_HEADLESS=1")
endfunction()

# qm_bench(<name> [DEPS <targets>...])
function(qm_bench name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
  qm_root_constants(${srcs})
  qm_warnings(${name})
endfunction()
