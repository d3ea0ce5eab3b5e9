# embed_tree(<target> <symbol> <dir> <stamp>): builds the files under <dir> into <target>.
# The tree is read at build time (it is itself a build product), after <stamp> is up to date;
# <stamp> may also be a list of files (a source folder passes its files). The C++ side sees
# `uk::EmbeddedTree <symbol>()`.
# Files are pulled in with the assembler's .incbin: compiling a tree of megabytes costs nothing.
function(embed_tree target symbol dir stamp)
  get_filename_component(dir "${dir}" ABSOLUTE)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/embedded_${symbol}.cpp)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DDIR=${dir} -DOUT=${out} -DSYMBOL=${symbol}
            -P ${CMAKE_SOURCE_DIR}/cmake/embed_gen.cmake
    DEPENDS ${stamp} ${CMAKE_SOURCE_DIR}/cmake/embed_gen.cmake
    COMMENT "Embedding ${dir}"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
endfunction()
