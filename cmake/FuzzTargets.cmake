# libFuzzer targets, one folder of tests/fuzz/ per area. They are configured only with
# -DTOVEL_BUILD_FUZZ=ON and clang, and are never part of the default build; tests/fuzz/run.sh
# configures, builds and runs them, and the target tovel_fuzz builds them all.
#
#   tovel_fuzz_copy(<name> <library>)
#       <library> again, from its own sources, include folders and links, instrumented for
#       coverage and the sanitizers. Only for libraries without generated sources.
#   tovel_fuzz_code(<name> SOURCES <file>... [INCLUDES <dir>...] [LINK <library>...])
#       The same for a few files of a library that cannot be copied whole.
#   tovel_fuzz_target(<name> <library>...)
#       The fuzz target <name>.cpp of the calling folder, linked with the instrumented code.
#
# tests/CMakeLists.txt includes this file once and adds the fuzz folders when tovel_fuzz_enabled.

set(tovel_fuzz_enabled OFF)
if(TOVEL_BUILD_FUZZ)
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    set(tovel_fuzz_enabled ON)
    add_custom_target(tovel_fuzz)
  else()
    message(STATUS "Fuzz targets skipped: libFuzzer needs clang (see tests/fuzz/run.sh)")
  endif()
endif()

set(tovel_fuzz_flags
  -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -g
  # std::vector tells AddressSanitizer which part of its storage is in use, so that a write past
  # size() that stays within the capacity is caught too.
  -D_GLIBCXX_SANITIZE_VECTOR=1
  # libstdc++ 12 offers std::expected only when __cpp_concepts is 202002L. Debian's clang 16
  # implements what that guard stands for (conditionally trivial special members) but still
  # reports 201907L; the override can go once the compiler reports the newer value.
  -D__cpp_concepts=202002L -Wno-macro-redefined)

function(tovel_fuzz_code name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;INCLUDES;LINK")
  add_library(${name} STATIC ${arg_SOURCES})
  # The targets may reach the private headers of the code they test.
  target_include_directories(${name} PUBLIC ${arg_INCLUDES})
  target_compile_options(${name} PRIVATE ${tovel_fuzz_flags} -fsanitize=fuzzer-no-link)
  target_link_libraries(${name} PUBLIC ${arg_LINK})
endfunction()

function(tovel_fuzz_copy name library)
  get_target_property(sources ${library} SOURCES)
  get_target_property(source_dir ${library} SOURCE_DIR)
  get_target_property(includes ${library} INCLUDE_DIRECTORIES)
  get_target_property(links ${library} LINK_LIBRARIES)
  set(paths)
  foreach(source ${sources})
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} OUTPUT_VARIABLE path)
    list(APPEND paths ${path})
  endforeach()
  if(NOT includes)
    set(includes)
  endif()
  if(NOT links)
    set(links)
  endif()
  tovel_fuzz_code(${name} SOURCES ${paths} INCLUDES ${includes} LINK ${links})
endfunction()

function(tovel_fuzz_target name)
  add_executable(${name} ${name}.cpp)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/fuzz/support)
  target_compile_options(${name} PRIVATE ${tovel_fuzz_flags} -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${name} PRIVATE ${ARGN})
  add_dependencies(tovel_fuzz ${name})
endfunction()
