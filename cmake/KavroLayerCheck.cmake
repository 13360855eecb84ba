# Run by the build (cmake -DTABLE=... -DSTAMP=... -P KavroLayerCheck.cmake): reads the
# table kavro_check_layers() wrote and checks every quoted include of every layer's files.
# Angle-bracket includes (the standard library, the system, Qt, ...) are not checked here:
# the libraries a layer links decide which of those it can use.

cmake_minimum_required(VERSION 3.22)
include(${TABLE})

set(violations "")
foreach(layer IN LISTS KAVRO_LAYERS)
  foreach(file IN LISTS KAVRO_LAYER_${layer}_FILES)
    if(file MATCHES "\\.h$")
      set(allowed ${KAVRO_LAYER_${layer}_HEADER_OK})
      set(kind "header")
    else()
      set(allowed ${KAVRO_LAYER_${layer}_SOURCE_OK})
      set(kind "source")
    endif()
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" key "${line}")
      set(owner "${KAVRO_OWNER_${key}}")
      if(owner STREQUAL "")
        string(APPEND violations
               "  ${file}: #include \"${key}\": no layer owns this header\n")
      elseif(NOT owner IN_LIST allowed)
        string(REPLACE ";" ", " may "${allowed}")
        string(APPEND violations
               "  ${file}: #include \"${key}\": ${layer} may not include ${owner} "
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
