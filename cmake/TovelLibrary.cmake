# Defines the library of the calling folder.
#
#   tovel_library(<name> <source>...)
#
# A static library from the sources named, relative to the calling folder. Its public headers
# live under the folder's include/tovel/<area>/ and are included as <tovel/<area>/<name>.h>; its
# private headers sit beside its sources and are included by their quoted name. Dependencies
# are linked in the folder's own file, where they are used.
function(tovel_library name)
  if(NOT ARGN)
    message(FATAL_ERROR "tovel_library(${name}): no sources")
  endif()
  if(NOT IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/include/tovel)
    message(FATAL_ERROR "tovel_library(${name}): ${CMAKE_CURRENT_SOURCE_DIR} has no include/tovel/")
  endif()
  add_library(${name} STATIC ${ARGN})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
endfunction()
