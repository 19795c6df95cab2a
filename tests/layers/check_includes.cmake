# The layer rule, checked over the source tree (run by ctest as LayerIncludes):
#  - the layers in order, platform < foundation < objectmodel < ui < hints < viewer: no
#    file includes a header of a layer above its own (platform/README.md);
#  - the rooms of objectmodel/ in order, core < fields < lists < kernel < forms < monitor
#    (objectmodel/README.md): a header includes headers of its own room and the rooms
#    below only; a .cpp file too, except that a .cpp below forms/ may include the forms'
#    context headers and a .cpp of core/ the headers of fields/. objectmodel.h and the
#    other files at the top of objectmodel/ stand above every room. A folder of
#    objectmodel/ that is not in the order is reported;
#  - above platform/ (foundation, objectmodel, ui, hints, viewer) no file includes a
#    header of libxml2, libxslt, zlib, ICU or the POSIX system interface: those are
#    reached through platform/ only;
#  - below ui/ (platform, foundation, objectmodel) no file includes Qt Widgets or
#    WebEngine, except the browser control in platform/web.
# Tests, bench/ and tools/ are outside the layers and not checked.
#
#   cmake -DSOURCE_DIR=<repo> [-DQT_WIDGET_HEADER_DIRS=<dir|dir>] [-DREPORT_FILE=<file>]
#         -P check_includes.cmake
# REPORT_FILE receives the violations, one a line (empty when the rule holds);
# tests/layers/check_planted.cmake runs this script over a small tree of planted wrong
# includes and compares that list with the one expected.

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

set(layers platform foundation objectmodel ui hints viewer)
set(rooms core fields lists kernel forms monitor)
# The files at the top of objectmodel/ (umbrella header, start-up table) rank above the rooms.
list(LENGTH rooms top_of_rooms)
list(FIND rooms forms forms_room)
list(FIND rooms core core_room)
list(FIND rooms fields fields_room)
# What every room's virtual steps write and read through.
set(form_context_headers binary_form.h text_form.h parser.h xml_text.h xml_writer.h xml_reader.h)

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

# The room of a path inside objectmodel/ ("objectmodel/<room>/..."): its index in the
# order, the top for a file directly in objectmodel/, -1 for a folder not in the order.
function(room_of path out_index out_name)
  if(path MATCHES "^objectmodel/([^/]+)/")
    set(name ${CMAKE_MATCH_1})
    list(FIND rooms ${name} index)
  else()
    set(name "")
    set(index ${top_of_rooms})
  endif()
  set(${out_index} ${index} PARENT_SCOPE)
  set(${out_name} "${name}" PARENT_SCOPE)
endfunction()

set(violations "")
set(unknown_rooms "")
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
    if(layer STREQUAL "objectmodel")
      room_of(${rel} file_room file_room_name)
      if(file_room LESS 0)
        list(FIND unknown_rooms ${file_room_name} known)
        if(known LESS 0)
          list(APPEND unknown_rooms ${file_room_name})
          list(APPEND violations
               "objectmodel/${file_room_name}/: a folder not in the order of rooms (objectmodel/README.md)")
        endif()
      endif()
    endif()

    file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line ${lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"].*$" "\\1" name "${line}")
      set(why "")

      # The layers in order.
      if(name MATCHES "^([^/]+)/")
        list(FIND layers ${CMAKE_MATCH_1} included_layer)
        if(included_layer GREATER layer_index)
          set(why "layer order: ${layer}/ is below ${CMAKE_MATCH_1}/")
        endif()
      endif()

      # The rooms of the object model in order.
      if(NOT why AND layer STREQUAL "objectmodel" AND file_room GREATER -1 AND name MATCHES "^objectmodel/")
        room_of(${name} included_room included_room_name)
        if(included_room GREATER file_room)
          get_filename_component(base ${name} NAME)
          list(FIND form_context_headers ${base} context_header)
          set(allowed FALSE)
          if(NOT is_header)
            if(included_room EQUAL forms_room AND context_header GREATER -1)
              set(allowed TRUE)
            elseif(file_room EQUAL core_room AND included_room EQUAL fields_room)
              set(allowed TRUE)
            endif()
          endif()
          if(NOT allowed)
            if(file_room EQUAL top_of_rooms OR included_room EQUAL top_of_rooms)
              set(why "room order: objectmodel/${file_room_name}/ is below the top of objectmodel/")
            else()
              set(why "room order: ${file_room_name}/ is below ${included_room_name}/")
            endif()
          endif()
        endif()
      endif()

      # The engines and the system stay in platform/.
      if(NOT why AND layer_index GREATER 0)
        matches_any("${name}" "${engine_patterns};${posix_patterns}" hit)
        if(hit)
          set(why "above platform/: only platform/ reaches the engines and the system")
        endif()
      endif()

      # No widgets below ui/ (the browser control in platform/web excepted).
      list(FIND layers ui ui_index)
      if(NOT why AND layer_index LESS ui_index AND NOT rel MATCHES "^platform/web/")
        matches_any("${name}" "${widget_patterns}" hit)
        if(NOT hit AND widget_names)
          list(FIND widget_names "${name}" at)
          if(at GREATER -1)
            set(hit TRUE)
          endif()
        endif()
        if(hit)
          set(why "below ui/: no widgets")
        endif()
      endif()

      if(why)
        list(APPEND violations "${rel}: #include ${name} (${why})")
      endif()
    endforeach()
  endforeach()
endforeach()

if(REPORT_FILE)
  string(REPLACE ";" "\n" report "${violations}")
  file(WRITE ${REPORT_FILE} "${report}")
endif()
if(violations)
  list(LENGTH violations count)
  string(REPLACE ";" "\n  " text "${violations}")
  message(FATAL_ERROR "${count} include(s) break the layer rule (platform/README.md, objectmodel/README.md):\n  ${text}")
endif()
message(STATUS "layer rule holds")
