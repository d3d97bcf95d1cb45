# Embeds a text file into a target as a std::string_view constant, so that page
# scripts stay real files in the tree (readable, lintable, testable on their own)
# and still ship inside the binary.
#
#   tovel_embed_text(TARGET <target> SYMBOL <ns::name> FILE <path>
#                    [REPLACE <token> <value> ...])
#
# Generates <name>.h (declaring `extern const std::string_view name` in the
# namespace of SYMBOL) and <name>.cpp in <binary dir>/embedded, adds the source to
# <target> and that folder to its private include path. Each REPLACE pair swaps
# every occurrence of <token> for <value>; a token that does not occur in the file
# fails the build, so a renamed placeholder can never ship literally. The bytes are
# otherwise copied unchanged. The file is regenerated when the input or a
# replacement value changes.

set(_TOVEL_EMBED_TEXT_SCRIPT "${CMAKE_CURRENT_LIST_FILE}")

# Writes `content` to `path` only when it differs, so that an unchanged
# configuration does not force a rebuild.
function(_tovel_write_if_different path content)
  set(tmp "${path}.tmp")
  file(WRITE "${tmp}" "${content}")
  file(COPY_FILE "${tmp}" "${path}" ONLY_IF_DIFFERENT)
  file(REMOVE "${tmp}")
endfunction()

function(tovel_embed_text)
  cmake_parse_arguments(PARSE_ARGV 0 ARG "" "TARGET;SYMBOL;FILE" "REPLACE")
  if(NOT ARG_TARGET OR NOT ARG_SYMBOL OR NOT ARG_FILE)
    message(FATAL_ERROR "tovel_embed_text: TARGET, SYMBOL and FILE are required")
  endif()
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "tovel_embed_text: unexpected arguments: ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  list(LENGTH ARG_REPLACE replace_count)
  math(EXPR replace_odd "${replace_count} % 2")
  if(replace_odd)
    message(FATAL_ERROR "tovel_embed_text: REPLACE takes token and value pairs")
  endif()
  if(NOT ARG_SYMBOL MATCHES "^([A-Za-z_][A-Za-z0-9_]*::)*[A-Za-z_][A-Za-z0-9_]*$")
    message(FATAL_ERROR "tovel_embed_text: SYMBOL '${ARG_SYMBOL}' is not a C++ name")
  endif()

  get_filename_component(input "${ARG_FILE}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  string(REGEX REPLACE "^.*::" "" name "${ARG_SYMBOL}")
  set(outdir "${CMAKE_CURRENT_BINARY_DIR}/embedded")
  set(header "${outdir}/${name}.h")
  set(source "${outdir}/${name}.cpp")
  set(replacements "${outdir}/${name}.replacements.cmake")

  # The pairs travel to the build step through a file: values may hold characters
  # that a command line would mangle, and the file's time stamp tells the build
  # when a value changed.
  set(pairs "")
  set(i 0)
  while(i LESS replace_count)
    list(GET ARG_REPLACE ${i} token)
    math(EXPR j "${i} + 1")
    list(GET ARG_REPLACE ${j} value)
    foreach(part IN ITEMS "${token}" "${value}")
      if(part MATCHES "]==]")
        message(FATAL_ERROR "tovel_embed_text: a token or value holds ']==]'")
      endif()
    endforeach()
    string(APPEND pairs "list(APPEND EMBED_PAIRS [==[${token}]==] [==[${value}]==])\n")
    math(EXPR i "${i} + 2")
  endwhile()
  file(MAKE_DIRECTORY "${outdir}")
  _tovel_write_if_different("${replacements}" "set(EMBED_PAIRS)\n${pairs}")

  add_custom_command(
    OUTPUT "${header}" "${source}"
    COMMAND "${CMAKE_COMMAND}" "-DEMBED_INPUT=${input}" "-DEMBED_SYMBOL=${ARG_SYMBOL}"
            "-DEMBED_HEADER=${header}" "-DEMBED_SOURCE=${source}"
            "-DEMBED_REPLACEMENTS=${replacements}" -P "${_TOVEL_EMBED_TEXT_SCRIPT}"
    DEPENDS "${input}" "${replacements}" "${_TOVEL_EMBED_TEXT_SCRIPT}"
    COMMENT "Embedding ${ARG_FILE} as ${ARG_SYMBOL}"
    VERBATIM)
  target_sources(${ARG_TARGET} PRIVATE "${source}" "${header}")
  target_include_directories(${ARG_TARGET} PRIVATE "${outdir}")
endfunction()

# Build step: runs as `cmake -P` from the custom command above.
if(CMAKE_SCRIPT_MODE_FILE AND DEFINED EMBED_INPUT)
  include("${EMBED_REPLACEMENTS}")
  file(READ "${EMBED_INPUT}" text)
  list(LENGTH EMBED_PAIRS pair_items)
  set(i 0)
  while(i LESS pair_items)
    list(GET EMBED_PAIRS ${i} token)
    math(EXPR j "${i} + 1")
    list(GET EMBED_PAIRS ${j} value)
    string(FIND "${text}" "${token}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${EMBED_INPUT}: placeholder '${token}' does not occur")
    endif()
    string(REPLACE "${token}" "${value}" text "${text}")
    math(EXPR i "${i} + 2")
  endwhile()

  # Bytes as hexadecimal escapes: every byte is an escape, so no escape can swallow
  # a following character, and any byte sequence survives the compiler unchanged.
  set(staged "${EMBED_SOURCE}.bytes")
  file(WRITE "${staged}" "${text}")
  file(READ "${staged}" hex HEX)
  file(REMOVE "${staged}")
  string(LENGTH "${hex}" hex_length)
  math(EXPR byte_count "${hex_length} / 2")
  # Sixteen bytes to a line.
  set(escaped "")
  set(at 0)
  while(at LESS hex_length)
    string(SUBSTRING "${hex}" ${at} 32 line)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" line "${line}")
    if(at GREATER 0)
      string(APPEND escaped "\"\n    \"")
    endif()
    string(APPEND escaped "${line}")
    math(EXPR at "${at} + 32")
  endwhile()

  string(REGEX REPLACE "^.*::" "" name "${EMBED_SYMBOL}")
  set(ns "")
  if(EMBED_SYMBOL MATCHES "^(.*)::[^:]+$")
    set(ns "${CMAKE_MATCH_1}")
  endif()
  get_filename_component(input_name "${EMBED_INPUT}" NAME)
  get_filename_component(header_name "${EMBED_HEADER}" NAME)
  if(ns)
    set(open_ns "namespace ${ns} {\n\n")
    set(close_ns "\n}  // namespace ${ns}\n")
  else()
    set(open_ns "")
    set(close_ns "")
  endif()

  file(WRITE "${EMBED_HEADER}"
       "// Generated from ${input_name} by cmake/EmbedText.cmake; edit the source file.\n"
       "#pragma once\n\n#include <string_view>\n\n${open_ns}"
       "// The ${byte_count} bytes of ${input_name}, with the build's replacements.\n"
       "extern const std::string_view ${name};\n${close_ns}")
  file(WRITE "${EMBED_SOURCE}"
       "// Generated from ${input_name} by cmake/EmbedText.cmake; edit the source file.\n"
       "#include \"${header_name}\"\n\n${open_ns}"
       "namespace {\nconstexpr char bytes[] =\n    \"${escaped}\";\n}  // namespace\n\n"
       "constinit const std::string_view ${name}{bytes, sizeof bytes - 1};\n"
       "static_assert(sizeof bytes - 1 == ${byte_count});\n${close_ns}")
endif()
