# Run by the build (cmake -DTABLE=... -DSTAMP=... -P KavroLayerCheck.cmake): reads the
# table kavro_check_layers() wrote and checks every include of every layer's files: a quoted
# one must name a header some layer owns, and that layer must be one this file may use; an
# angle-bracket one is held to the same rule when it names a header a layer owns (else it is
# the standard library, the system or Qt, which the libraries a layer links decide). A file
# of the project's source folders that no layer claims fails too, so nothing escapes the
# check by being left out of the table.

cmake_minimum_required(VERSION 3.22)
include(${TABLE})

set(violations "")
foreach(file IN LISTS KAVRO_UNCLAIMED)
  string(APPEND violations "  ${file}: belongs to no layer (declare it with kavro_layer)\n")
endforeach()
foreach(layer IN LISTS KAVRO_LAYERS)
  foreach(file IN LISTS KAVRO_LAYER_${layer}_FILES)
    if(file MATCHES "\\.h$")
      set(allowed ${KAVRO_LAYER_${layer}_HEADER_OK})
      set(kind "header")
    else()
      set(allowed ${KAVRO_LAYER_${layer}_SOURCE_OK})
      set(kind "source")
    endif()
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    foreach(line IN LISTS lines)
      if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\"")
        set(key "${CMAKE_MATCH_1}")
        set(shown "\"${key}\"")
      elseif(line MATCHES "^[ \t]*#[ \t]*include[ \t]*<([^>]*)>")
        set(key "${CMAKE_MATCH_1}")
        set(shown "<${key}>")
        if(NOT DEFINED "KAVRO_OWNER_${key}")
          continue()  # the standard library, the system, Qt, ...
        endif()
      else()
        continue()
      endif()
      set(owner "${KAVRO_OWNER_${key}}")
      if(owner STREQUAL "")
        string(APPEND violations "  ${file}: #include ${shown}: no layer owns this header\n")
      elseif(NOT owner IN_LIST allowed)
        string(REPLACE ";" ", " may "${allowed}")
        string(APPEND violations
               "  ${file}: #include ${shown}: ${layer} may not include ${owner} "
               "(a ${kind} of ${layer} may include: ${may})\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations)
  message(FATAL_ERROR "Layer check failed: includes that cross the layers' dependency table "
                      "(cmake/KavroLayers.cmake, src/CMakeLists.txt):\n${violations}")
endif()
file(TOUCH ${STAMP})
