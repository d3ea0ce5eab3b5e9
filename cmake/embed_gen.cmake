# Writes OUT: a C++ source that embeds every file under DIR as uk::EmbeddedTree SYMBOL().
# File hashes go into the text, so a changed file recompiles even when the list stays the same
# (the compiler's dependency list does not see .incbin).
if(NOT IS_DIRECTORY "${DIR}")
  message(FATAL_ERROR "embed_tree: no folder ${DIR}")
endif()
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${DIR}" "${DIR}/*")
list(SORT files)
set(asm "")
set(decl "")
set(table "")
set(i 0)
foreach(f IN LISTS files)
  # The name lands inside C++ and assembler string literals; a list separator would have split it.
  if(f MATCHES "[\"\\\\\n]" OR NOT EXISTS "${DIR}/${f}")
    message(FATAL_ERROR "embed_tree: cannot embed a file named \"${f}\" in ${DIR}")
  endif()
  file(MD5 "${DIR}/${f}" sum)
  # push/pop keeps the compiler's idea of the current section intact.
  string(APPEND asm "    \".pushsection .rodata\\n.balign 16\\n${SYMBOL}_${i}:\\n.incbin \\\"${DIR}/${f}\\\"\\n${SYMBOL}_${i}_end:\\n.byte 0\\n.popsection\\n\"  // ${sum}\n")
  string(APPEND decl "extern const char ${SYMBOL}_${i}[];\nextern const char ${SYMBOL}_${i}_end[];\n")
  string(APPEND table "    {\"${f}\", {${SYMBOL}_${i}, static_cast<size_t>(${SYMBOL}_${i}_end - ${SYMBOL}_${i})}},\n")
  math(EXPR i "${i} + 1")
endforeach()
# The last row only keeps the array non-empty for an empty folder; the span leaves it out.
set(text "// Generated from ${DIR}; do not edit.\n#include \"common/embedded.hpp\"\n#include <cstddef>\n\nasm(\n${asm}    \"\");\n\nextern \"C\" {\n${decl}}\n\nnamespace uk {\nstatic const EmbeddedFile ${SYMBOL}_files[] = {\n${table}    {\"\", {}}};\nEmbeddedTree ${SYMBOL}() { return EmbeddedTree(${SYMBOL}_files, ${i}); }\n}  // namespace uk\n")
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
  if(old STREQUAL text)
    return()
  endif()
endif()
file(WRITE "${OUT}" "${text}")
