# cmake -DMANIFEST=<file> -P check_qt_free.cmake
#
# MANIFEST holds, for each target that must stay free of Qt, lines "target <name>",
# "link <library>" (every library it links, directly or through others) and "source <path>",
# after a line "root <folder>" that quoted includes are found from; relative paths start at
# MANIFEST's folder.
# Fails when such a target links a Qt library, or when one of its sources, or a header of the
# project they include, includes a Qt header.
cmake_minimum_required(VERSION 3.25)
file(STRINGS "${MANIFEST}" lines)
get_filename_component(manifest_dir "${MANIFEST}" DIRECTORY)
set(faults "")
set(target "")
set(include_root "")
foreach(line IN LISTS lines)
  if(line MATCHES "^root (.*)$")
    get_filename_component(include_root "${CMAKE_MATCH_1}" ABSOLUTE BASE_DIR "${manifest_dir}")
  elseif(line MATCHES "^target (.*)$")
    set(target "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^link (.*)$")
    set(library "${CMAKE_MATCH_1}")
    if(library MATCHES "(^|::|[/ ])Qt[0-9]*(::|Core|Gui|Widgets)")
      list(APPEND faults "${target} links ${library}")
    endif()
  elseif(line MATCHES "^source (.*)$")
    # The source and every project header it reaches.
    get_filename_component(queue "${CMAKE_MATCH_1}" ABSOLUTE BASE_DIR "${manifest_dir}")
    set(seen "")
    while(queue)
      list(POP_FRONT queue path)
      if(path IN_LIST seen OR NOT EXISTS "${path}")
        continue()
      endif()
      list(APPEND seen "${path}")
      file(STRINGS "${path}" includes REGEX "^[ \t]*#[ \t]*include")
      foreach(include IN LISTS includes)
        if(include MATCHES "<(Q[A-Za-z]*|Qt[A-Za-z]*/[^>]*)>")
          list(APPEND faults "${target}: ${path} includes ${include}")
        elseif(include MATCHES "\"([^\"]+)\"" AND EXISTS "${include_root}/${CMAKE_MATCH_1}")
          list(APPEND queue "${include_root}/${CMAKE_MATCH_1}")
        endif()
      endforeach()
    endwhile()
  endif()
endforeach()

if(faults)
  list(REMOVE_DUPLICATES faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "Qt where it does not belong:\n  ${text}")
endif()
message(STATUS "the plain targets are free of Qt")
