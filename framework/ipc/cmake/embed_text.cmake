# Writes a C++ source that holds the bytes of INPUT as a string_view returned by FUNCTION
# (qualified with NAMESPACE). Run with cmake -P at build time, so that an edited script is
# picked up without re-configuring.
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR byte_count "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
file(WRITE "${OUTPUT}.tmp"
  "// Generated from ${INPUT}; edit that file.\n"
  "#include <string_view>\n"
  "namespace ${NAMESPACE} {\n"
  "namespace { constexpr char text[] = {${bytes} 0}; }\n"
  "std::string_view ${FUNCTION}() { return {text, ${byte_count}}; }\n"
  "}\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
