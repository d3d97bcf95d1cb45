# Libraries that a program's dynamic loader should search right after the program itself.
#
# At start-up the loader looks every symbol that a library refers to up in the libraries in
# load order, its own symbols included. WebKitGTK links a speech-synthesis voice that refers to
# its own data about 31,000 times and, in the order the engine's dependencies load, comes about
# sixty libraries down: those lookups are more than half of the loader's work, some 20 ms of
# every start. Named first among the program's own dependencies, it is found at once. Only the
# search order changes: the library is one the engine loads anyway, and no symbol of it has a
# second definition elsewhere, so every symbol binds where it did before.
set(TOVEL_LOADER_SEARCH_FIRST "libflite_cmu_time_awb.so.1" CACHE STRING
    "Libraries of the web engine that the shell's loader searches first (a list of file names)")

# Puts those of TOVEL_LOADER_SEARCH_FIRST that `engine` (a shared library file) itself needs
# first in the list of libraries `target` needs; a name the engine does not need is left out,
# since naming it would load a library for nothing.
function(tovel_loader_search_first target engine)
  execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${engine} OUTPUT_VARIABLE dump
                  RESULT_VARIABLE failed ERROR_QUIET)
  if(failed)
    return()
  endif()
  set(found)
  foreach(name ${TOVEL_LOADER_SEARCH_FIRST})
    string(REGEX MATCH "NEEDED +${name}\n" needed "${dump}")
    string(MAKE_C_IDENTIFIER "TOVEL_LIBRARY_${name}" var)
    if(needed)
      find_library(${var} NAMES ${name})
    endif()
    if(needed AND ${var})
      list(APPEND found ${${var}})
    endif()
  endforeach()
  if(found)
    # Link options come before the objects and libraries on the command line, so these
    # become the first entries of the program's list of needed libraries.
    target_link_options(${target} PRIVATE "LINKER:--push-state,--no-as-needed" ${found}
                        "LINKER:--pop-state")
  endif()
endfunction()
