# The layer rule, checked over the source tree (run by ctest as LayerIncludes):
#  - the layers in order, platform < foundation < objectmodel < ui < hints < viewer: no
#    file includes a header of a layer above its own (platform/README.md);
#  - the rooms of a layer in order, lowest first: platform/ rtl < os < xml < gui < web
#    (platform/README.md); objectmodel/ core < readers_writers < fields < records < lists
#    < kernel < forms < monitor, with the files directly in objectmodel/ (umbrella
#    header, start-up table) above every room (objectmodel/README.md); viewer/ the engine
#    (the files directly in viewer/) < window < main.cpp (platform/README.md). A header
#    includes headers of its own room and the rooms below only; a .cpp file too, except
#    that a .cpp of platform/rtl/ may include the headers of platform/os/. A folder of
#    those layers that is not in the order is reported;
#  - an include is judged by where it lands: a quoted name is looked up beside the
#    including file first, as the compiler does, then from the repository root, and
#    "..", "." and doubled slashes are resolved. Our own headers are included by their
#    path from the repository root, written plainly: any other spelling ("../x.h",
#    "forms.h", "objectmodel/fields/../forms/x.h") is reported even where it lands
#    on an allowed header, and so is an include that leaves the source tree;
#  - above platform/ (foundation, objectmodel, ui, hints, viewer) no file includes a
#    header of libxml2, libxslt, zlib, ICU or the POSIX system interface: those are
#    reached through platform/ only;
#  - below ui/ (platform, foundation, objectmodel) no file includes Qt Widgets or
#    WebEngine, except the browser control in platform/web;
#  - an include is read in its plain form only: `#include "path"` or `#include <path>` on
#    one line, blanks around the "#" and a // comment after it allowed. Any other include
#    directive (a path from a macro, a comment inside the directive, a directive continued
#    onto the next line with a backslash, #include_next, #import, the "%:" spelling of "#")
#    is reported, since the check cannot tell where it lands.
# Tests, bench/ and tools/ are outside the layers and not checked.
#
#   cmake -DSOURCE_DIR=<repo> [-DQT_WIDGET_HEADER_DIRS=<dir|dir>] [-DREPORT_FILE=<file>]
#         -P check_includes.cmake
# REPORT_FILE receives the violations, one a line (empty when the rule holds);
# tests/layers/check_planted.cmake runs this script over a small tree of planted wrong
# includes and compares that list with the one expected.

cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

set(layers platform foundation objectmodel ui hints viewer)

# The rooms of a layer, lowest first: a sub-folder by its name, "." the files directly in
# the layer's folder, a file name that file alone. A layer without a list has no rooms.
set(rooms_platform rtl os xml gui web .)
set(rooms_objectmodel core readers_writers fields records lists kernel forms monitor .)
set(rooms_viewer . window main.cpp)
# Where each order is written down.
set(rooms_doc_platform platform/README.md)
set(rooms_doc_objectmodel objectmodel/README.md)
set(rooms_doc_viewer platform/README.md)

set(engine_patterns "^libxml/" "^libxslt/" "^libexslt/" "^zlib\\.h$" "^zconf\\.h$" "^unicode/")
set(posix_patterns
  "^sys/" "^unistd\\.h$" "^fcntl\\.h$" "^dirent\\.h$" "^pthread\\.h$" "^pwd\\.h$" "^grp\\.h$"
  "^dlfcn\\.h$" "^poll\\.h$" "^termios\\.h$" "^semaphore\\.h$" "^spawn\\.h$" "^sched\\.h$"
  "^netdb\\.h$" "^netinet/" "^arpa/" "^syslog\\.h$" "^utime\\.h$" "^glob\\.h$" "^fnmatch\\.h$"
  "^libgen\\.h$" "^strings\\.h$" "^iconv\\.h$" "^langinfo\\.h$" "^mqueue\\.h$" "^aio\\.h$"
  "^wordexp\\.h$" "^ftw\\.h$" "^fts\\.h$" "^utmpx?\\.h$" "^ifaddrs\\.h$" "^linux/" "^asm/")

# Qt Widgets: the module headers and every class header the installed modules have.
set(widget_patterns "^QtWidgets(/|$)" "^QtWebEngineWidgets(/|$)" "^QtWebEngineCore(/|$)")
set(widget_names "")
string(REPLACE "|" ";" widget_dirs "${QT_WIDGET_HEADER_DIRS}")
foreach(dir ${widget_dirs})
  file(GLOB headers RELATIVE ${dir} ${dir}/Q*)
  foreach(h ${headers})
    if(NOT h MATCHES "\\.h$")
      list(APPEND widget_names ${h})
    endif()
  endforeach()
endforeach()

function(matches_any name patterns out)
  set(hit FALSE)
  foreach(p ${patterns})
    if(name MATCHES "${p}")
      set(hit TRUE)
    endif()
  endforeach()
  set(${out} ${hit} PARENT_SCOPE)
endfunction()

# Where an #include of `name` in the file `rel` (a path from the root) lands, as a
# normalised path from the root ("../" first when it leaves the tree).
function(landing_of rel name quoted out)
  if(quoted)
    get_filename_component(dir "${rel}" DIRECTORY)
    cmake_path(SET beside NORMALIZE "${dir}/${name}")
    if(NOT beside MATCHES "^\\.\\./" AND EXISTS "${SOURCE_DIR}/${beside}"
       AND NOT IS_DIRECTORY "${SOURCE_DIR}/${beside}")
      set(${out} "${beside}" PARENT_SCOPE)
      return()
    endif()
  endif()
  cmake_path(SET from_root NORMALIZE "${name}")
  set(${out} "${from_root}" PARENT_SCOPE)
endfunction()

# The room of a path inside a layer with rooms: its index in the layer's order (-1 for a
# folder not in it) and its name.
function(room_of layer path out_index out_name)
  string(LENGTH "${layer}/" prefix)
  string(SUBSTRING "${path}" ${prefix} -1 rest)
  if(rest MATCHES "^([^/]+)/")
    set(name ${CMAKE_MATCH_1})
  else()
    list(FIND rooms_${layer} "${rest}" own)
    if(own GREATER -1)
      set(name "${rest}")
    else()
      set(name ".")
    endif()
  endif()
  list(FIND rooms_${layer} "${name}" index)
  set(${out_index} ${index} PARENT_SCOPE)
  set(${out_name} "${name}" PARENT_SCOPE)
endfunction()

# A room as the report names it.
function(room_label layer name out)
  if(name STREQUAL ".")
    set(${out} "${layer}/ (the files directly in it)" PARENT_SCOPE)
  elseif(name MATCHES "\\.(h|cpp)$")
    set(${out} "${layer}/${name}" PARENT_SCOPE)
  else()
    set(${out} "${layer}/${name}/" PARENT_SCOPE)
  endif()
endfunction()

# The .cpp files that may include a header of a room above their own.
function(room_exception layer from to out)
  set(allowed FALSE)
  if(layer STREQUAL "platform" AND from STREQUAL "rtl" AND to STREQUAL "os")
    set(allowed TRUE)    # the run-time library over the system's code pages and files
  endif()
  set(${out} ${allowed} PARENT_SCOPE)
endfunction()

# A file's lines are read as a CMake list, where ";", "[", "]" and "\" have meanings of
# their own (a "[" on one line would join the lines after it to it): they stand in as
# control characters until the report is written.
string(ASCII 1 stand_semicolon)
string(ASCII 2 stand_open)
string(ASCII 3 stand_close)
string(ASCII 4 stand_backslash)

# The text with the stand-ins back.
function(restore text out)
  string(REPLACE "${stand_semicolon}" ";" text "${text}")
  string(REPLACE "${stand_open}" "[" text "${text}")
  string(REPLACE "${stand_close}" "]" text "${text}")
  string(REPLACE "${stand_backslash}" "\\" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The lines of a file that may hold a directive: those with a "#" or "%:".
function(directive_lines file out)
  file(READ ${file} text)
  string(REPLACE "\\" "${stand_backslash}" text "${text}")
  string(REPLACE ";" "${stand_semicolon}" text "${text}")
  string(REPLACE "[" "${stand_open}" text "${text}")
  string(REPLACE "]" "${stand_close}" text "${text}")
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\r" "\n" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  list(FILTER lines INCLUDE REGEX "#|%:")
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()

set(comment "/\\*([^*]|\\*+[^*/])*\\*+/")
set(blanks "([ \t]|${comment})*")
# The start of a directive up to its name: "#" or "%:" after blanks and comments at the
# start of the line, or after the end of a comment that began on a line before.
set(directive_start "^(${blanks}|.*\\*/${blanks})(#|%:)${blanks}")
set(plain_include "^[ \t]*#[ \t]*include[ \t]*(\"[^\"]+\"|<[^>]+>)[ \t]*(//.*)?$")

# What a line with a "#" includes: out_bracket the opening '"' or '<' and out_name the path
# of a plain include; out_bracket "?" for an include the check cannot read (the
# directive is include, include_next or import, or its name runs on past the line's end
# through a backslash or an open comment); out_bracket empty for any other line.
function(include_of line out_bracket out_name)
  set(${out_bracket} "" PARENT_SCOPE)
  if(line MATCHES "${plain_include}")
    string(SUBSTRING "${CMAKE_MATCH_1}" 0 1 bracket)
    string(LENGTH "${CMAKE_MATCH_1}" length)
    math(EXPR length "${length} - 2")
    string(SUBSTRING "${CMAKE_MATCH_1}" 1 ${length} name)
    set(${out_bracket} "${bracket}" PARENT_SCOPE)
    set(${out_name} "${name}" PARENT_SCOPE)
    return()
  endif()
  if(NOT line MATCHES "${directive_start}")
    return()
  endif()
  string(LENGTH "${CMAKE_MATCH_0}" start)
  string(SUBSTRING "${line}" ${start} -1 rest)
  if(rest MATCHES "^(include|include_next|import)([^A-Za-z0-9_]|$)")
    set(${out_bracket} "?" PARENT_SCOPE)
  elseif(rest MATCHES "^([A-Za-z_]*)[ \t]*(${stand_backslash}|/\\*([^*]|\\*+[^*/])*\\**)$")
    set(word "${CMAKE_MATCH_1}")
    string(LENGTH "${word}" length)
    foreach(name include_next import)
      string(SUBSTRING "${name}" 0 ${length} head)
      if(head STREQUAL word)
        set(${out_bracket} "?" PARENT_SCOPE)
      endif()
    endforeach()
  endif()
endfunction()

set(violations "")
set(unknown_rooms "")
list(FIND layers ui ui_index)
foreach(layer ${layers})
  list(FIND layers ${layer} layer_index)
  file(GLOB_RECURSE files ${SOURCE_DIR}/${layer}/*.h ${SOURCE_DIR}/${layer}/*.cpp)
  list(SORT files)
  foreach(f ${files})
    file(RELATIVE_PATH rel ${SOURCE_DIR} ${f})
    set(is_header FALSE)
    if(rel MATCHES "\\.h$")
      set(is_header TRUE)
    endif()
    set(file_room -1)
    if(DEFINED rooms_${layer})
      room_of(${layer} ${rel} file_room file_room_name)
      if(file_room LESS 0)
        list(FIND unknown_rooms "${layer}/${file_room_name}" known)
        if(known LESS 0)
          list(APPEND unknown_rooms "${layer}/${file_room_name}")
          list(APPEND violations
               "${layer}/${file_room_name}/: a folder not in the order of rooms (${rooms_doc_${layer}})")
        endif()
      endif()
    endif()

    directive_lines(${f} lines)
    foreach(line IN LISTS lines)
      include_of("${line}" bracket shown_name)
      if(bracket STREQUAL "")
        continue()
      endif()
      if(bracket STREQUAL "?")
        string(STRIP "${line}" shown)
        list(APPEND violations
             "${rel}: ${shown} (an include the check cannot read: write its path plainly on the line of the #include)")
        continue()
      endif()
      restore("${shown_name}" name)
      set(quoted FALSE)
      if(bracket STREQUAL "\"")
        set(quoted TRUE)
      endif()
      landing_of(${rel} "${name}" ${quoted} lands)
      set(why "")

      if(lands MATCHES "^\\.\\./")
        set(why "outside the source tree")
      endif()

      # The layers in order.
      set(included_layer -1)
      if(NOT why AND lands MATCHES "^([^/]+)/")
        list(FIND layers ${CMAKE_MATCH_1} included_layer)
        if(included_layer GREATER layer_index)
          set(why "layer order: ${layer}/ is below ${CMAKE_MATCH_1}/")
        endif()
      endif()

      # The rooms of the layer in order.
      if(NOT why AND file_room GREATER -1 AND included_layer EQUAL layer_index)
        room_of(${layer} ${lands} included_room included_room_name)
        if(included_room GREATER file_room)
          set(allowed FALSE)
          if(NOT is_header)
            room_exception(${layer} ${file_room_name} ${included_room_name} allowed)
          endif()
          if(NOT allowed)
            room_label(${layer} ${file_room_name} below)
            room_label(${layer} ${included_room_name} above)
            set(why "room order: ${below} is below ${above}")
          endif()
        endif()
      endif()

      # The engines and the system stay in platform/.
      if(NOT why AND layer_index GREATER 0)
        matches_any("${lands}" "${engine_patterns};${posix_patterns}" hit)
        if(hit)
          set(why "above platform/: only platform/ reaches the engines and the system")
        endif()
      endif()

      # No widgets below ui/ (the browser control in platform/web excepted).
      if(NOT why AND layer_index LESS ui_index AND NOT rel MATCHES "^platform/web/")
        matches_any("${lands}" "${widget_patterns}" hit)
        if(NOT hit AND widget_names)
          list(FIND widget_names "${lands}" at)
          if(at GREATER -1)
            set(hit TRUE)
          endif()
        endif()
        if(hit)
          set(why "below ui/: no widgets")
        endif()
      endif()

      # Our own headers by their path from the root, written plainly.
      if(NOT why AND included_layer GREATER -1 AND NOT name STREQUAL lands)
        set(why "write it from the repository root: ${lands}")
      endif()

      if(why)
        list(APPEND violations "${rel}: #include ${shown_name} (${why})")
      endif()
    endforeach()
  endforeach()
endforeach()

if(REPORT_FILE)
  string(REPLACE ";" "\n" report "${violations}")
  restore("${report}" report)
  file(WRITE ${REPORT_FILE} "${report}")
endif()
if(violations)
  list(LENGTH violations count)
  string(REPLACE ";" "\n  " text "${violations}")
  restore("${text}" text)
  message(FATAL_ERROR "${count} include(s) break the layer rule (platform/README.md, objectmodel/README.md):\n  ${text}")
endif()
message(STATUS "layer rule holds")
