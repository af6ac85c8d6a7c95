# The floors of src/, lowest first. Each floor is one library that links only
# the floors it uses: the rule tools/check-includes.sh applies to #include,
# here applied to the link. A new floor is one koldran_floor() line below (and
# its line in tools/check-includes.sh); a floor whose folder has no sources yet
# is an empty interface library.
#
# Static libraries alone would not hold the floors (the program links every
# floor, so a call up the floors would still resolve). So, unless
# KOLDRAN_FLOOR_CHECK is OFF, each floor is also linked alone into a small
# program: all of the floor's objects and only the floors it uses. A call to
# a floor above it is an undefined reference there, and the build fails.
if(KOLDRAN_SANITIZE OR KOLDRAN_FUZZ)
  set(floor_check_default OFF)  # one build checking the floors is enough
else()
  set(floor_check_default ON)
endif()
option(KOLDRAN_FLOOR_CHECK "Link each floor alone with the floors below it" ${floor_check_default})
set(KOLDRAN_FLOOR_CHECK_MAIN ${CMAKE_CURRENT_BINARY_DIR}/generated/FloorCheckMain.cpp)
file(CONFIGURE OUTPUT ${KOLDRAN_FLOOR_CHECK_MAIN}
  CONTENT "// Entry of the floor link checks: the floor itself is linked whole.\nint main() { return 0; }\n")

# koldran_floor(NAME [DIR folder] [USES floor...] [LIBS lib...] [SOURCES file...] [EXCLUDE regex])
# builds the library koldran_NAME from DIR/*.cpp and *.h (DIR defaults to src/NAME).
function(koldran_floor name)
  cmake_parse_arguments(ARG "" "DIR;EXCLUDE" "USES;LIBS;SOURCES" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR src/${name})
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp ${ARG_DIR}/*.h)
  if(ARG_EXCLUDE AND sources)
    list(FILTER sources EXCLUDE REGEX "${ARG_EXCLUDE}")
  endif()
  list(APPEND sources ${ARG_SOURCES})
  list(TRANSFORM ARG_USES PREPEND koldran_ OUTPUT_VARIABLE uses)
  set(cpp ${sources})
  list(FILTER cpp INCLUDE REGEX "\\.(cpp|qrc)$")
  if(NOT cpp)
    add_library(koldran_${name} INTERFACE ${sources})
    target_link_libraries(koldran_${name} INTERFACE ${uses} ${ARG_LIBS})
    return()
  endif()
  add_library(koldran_${name} STATIC ${sources})
  target_link_libraries(koldran_${name} PUBLIC ${uses} ${ARG_LIBS})
  # The window floors share one precompiled header (see KOLDRAN_PCH).
  if(KOLDRAN_FLOOR_PCH)
    target_precompile_headers(koldran_${name} REUSE_FROM ${KOLDRAN_FLOOR_PCH})
  endif()
  set_property(GLOBAL APPEND PROPERTY KOLDRAN_FLOOR_SOURCES ${cpp})
  if(KOLDRAN_FLOOR_CHECK)
    add_executable(koldran_${name}_floor ${KOLDRAN_FLOOR_CHECK_MAIN})
    set_target_properties(koldran_${name}_floor PROPERTIES AUTOMOC OFF AUTORCC OFF)
    target_link_libraries(koldran_${name}_floor PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,koldran_${name}>")
    # Only the undefined references matter: leave the debug information out.
    target_link_options(koldran_${name}_floor PRIVATE -Wl,--strip-debug)
  endif()
endfunction()
