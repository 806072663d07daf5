# Helpers shared by every folder: one static library per folder, one test
# executable per folder, and the same warnings everywhere.

set(KALVANO_WARNINGS -Wall -Wextra -Wshadow)
# GCC 12 at -O3 warns wrongly about std::string's operator+ ("accessing
# 9223372036854775810 or more bytes ... may overlap", GCC bug 105651).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND KALVANO_WARNINGS -Wno-restrict)
endif()

if(KALVANO_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# kalvano_add_library(NAME SOURCES a.cpp b.cpp DEPS other_lib ...)
# A folder without sources yet becomes an interface library, so that the
# layers above can already name it.
function(kalvano_add_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  if(A_SOURCES)
    add_library(${name} STATIC ${A_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${A_DEPS} PRIVATE ${A_PRIVATE_DEPS})
    target_compile_options(${name} PRIVATE ${KALVANO_WARNINGS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${A_DEPS})
  endif()
endfunction()

# kalvano_add_test(NAME SOURCES t.cpp ... DEPS lib ...)
# Qt tests run on the offscreen platform. Every test knows the small test
# material carried in tests/data (KALVANO_TEST_DATA_DIR) and the large shared
# corpora (KALVANO_SHARED_DIR, possibly missing: the tests over it skip),
# and the folder of the npm SGF reader (KALVANO_SABAKI_SGF_DIR).
function(kalvano_add_test name)
  cmake_parse_arguments(A "" "TIMEOUT" "SOURCES;DEPS" ${ARGN})
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 120)
  endif()
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gtest_main)
  target_compile_options(${name} PRIVATE ${KALVANO_WARNINGS})
  target_compile_definitions(${name} PRIVATE
    KALVANO_SHARED_DIR="${KALVANO_SHARED_DIR}"
    KALVANO_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
    KALVANO_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    KALVANO_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES
      TIMEOUT ${A_TIMEOUT}
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;KALVANO_SHARED_DIR=${KALVANO_SHARED_DIR};KALVANO_SABAKI_SGF_DIR=${KALVANO_SABAKI_SGF_DIR}")
endfunction()

# Fuzz builds instrument every library for coverage and run them under
# ASan and UBSan; each fuzz target links with -fsanitize=fuzzer through
# kalvano_add_fuzzer.
if(KALVANO_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# kalvano_add_fuzzer(NAME SOURCES f.cpp DEPS lib ...): a libFuzzer target.
# The executable is named NAME and lands in ${PROJECT_BINARY_DIR}/fuzz-bin.
function(kalvano_add_fuzzer name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/fuzz-bin)
endfunction()
