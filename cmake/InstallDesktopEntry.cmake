# Installs a desktop entry that starts the program installed beside it.
#
#   tovel_install_desktop_entry(TEMPLATE <path> PROGRAM <name>)
#
# The template's @TOVEL_DESKTOP_EXEC@ becomes the full path of <name> in the binary folder of
# the installation, quoted as the desktop entry format asks; the entry goes to
# <datadir>/applications under the template's name without its ".in". The path is worked out
# when installing, not when configuring: `cmake --install --prefix` may place the program
# anywhere, and an entry naming the configured prefix would start some other copy or none.

set(_TOVEL_DESKTOP_ENTRY_SCRIPT "${CMAKE_CURRENT_LIST_FILE}")

function(tovel_install_desktop_entry)
  cmake_parse_arguments(PARSE_ARGV 0 ARG "" "TEMPLATE;PROGRAM" "")
  if(NOT ARG_TEMPLATE OR NOT ARG_PROGRAM OR ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "tovel_install_desktop_entry: TEMPLATE <path> PROGRAM <name>")
  endif()
  include(GNUInstallDirs)
  get_filename_component(template "${ARG_TEMPLATE}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  install(CODE "
    include([==[${_TOVEL_DESKTOP_ENTRY_SCRIPT}]==])
    _tovel_write_desktop_entry([==[${template}]==] [==[${ARG_PROGRAM}]==]
                               [==[${CMAKE_INSTALL_BINDIR}]==] [==[${CMAKE_INSTALL_DATADIR}]==]
                               [==[${CMAKE_CURRENT_BINARY_DIR}/desktop-entry]==])")
endfunction()

# One argument of an Exec line: quoted when it holds a character the format reserves, with
# the escapes of the quoting rule, then of the string rule, then of the field codes.
function(_tovel_desktop_exec_argument out text)
  if(text MATCHES "[\r\n]")
    message(FATAL_ERROR "a desktop entry cannot name '${text}': a line break would end its line")
  endif()
  if(text MATCHES "[ \t\"'\\\\><~|&;$*?#()`]")
    string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" text "${text}")
    set(text "\"${text}\"")
  endif()
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "%" "%%" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Install step: runs inside cmake_install.cmake, where CMAKE_INSTALL_PREFIX is the prefix of
# this installation.
function(_tovel_write_desktop_entry template program bindir datadir staging)
  # A relative --prefix is taken from the folder cmake --install runs in, as for every file;
  # that folder is the current source folder of the install script.
  get_filename_component(prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
  foreach(dir bindir datadir)
    if(NOT IS_ABSOLUTE "${${dir}}")
      set(${dir} "${prefix}/${${dir}}")
    endif()
  endforeach()
  _tovel_desktop_exec_argument(TOVEL_DESKTOP_EXEC "${bindir}/${program}")
  get_filename_component(name "${template}" NAME)
  string(REGEX REPLACE "\\.in$" "" name "${name}")
  configure_file("${template}" "${staging}/${name}" @ONLY)
  file(INSTALL DESTINATION "${datadir}/applications" TYPE FILE FILES "${staging}/${name}")
endfunction()
