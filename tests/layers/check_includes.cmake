# The layer rule, checked over the source tree (run by ctest as LayerIncludes):
#  - above platform/ (foundation, objectmodel, ui, hints, viewer) no file includes a
#    header of libxml2, libxslt, zlib, ICU or the POSIX system interface: those are
#    reached through platform/ only;
#  - below ui/ (platform, foundation, objectmodel) no file includes Qt Widgets or
#    WebEngine, except the browser control in platform/web.
# Tests and tools/ are outside the layers and not checked.
#
#   cmake -DSOURCE_DIR=<repo> -DQT_WIDGET_HEADER_DIRS=<dir|dir> -P check_includes.cmake

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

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

set(violations "")

# Appends "file: #include <name> (why)" for every include of the files that matches.
function(check_files files patterns names why)
  foreach(f ${files})
    file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line ${lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"].*$" "\\1" name "${line}")
      set(hit FALSE)
      foreach(p ${patterns})
        if(name MATCHES "${p}")
          set(hit TRUE)
        endif()
      endforeach()
      if(NOT hit AND names)
        list(FIND names "${name}" at)
        if(at GREATER -1)
          set(hit TRUE)
        endif()
      endif()
      if(hit)
        file(RELATIVE_PATH rel ${SOURCE_DIR} ${f})
        list(APPEND violations "${rel}: #include ${name} (${why})")
      endif()
    endforeach()
  endforeach()
  set(violations "${violations}" PARENT_SCOPE)
endfunction()

set(above "")
foreach(layer foundation objectmodel ui hints viewer)
  file(GLOB_RECURSE found ${SOURCE_DIR}/${layer}/*.h ${SOURCE_DIR}/${layer}/*.cpp)
  list(APPEND above ${found})
endforeach()
check_files("${above}" "${engine_patterns};${posix_patterns}" "" "above platform/: only platform/ reaches the engines and the system")

set(below "")
foreach(layer platform foundation objectmodel)
  file(GLOB_RECURSE found ${SOURCE_DIR}/${layer}/*.h ${SOURCE_DIR}/${layer}/*.cpp)
  list(APPEND below ${found})
endforeach()
list(FILTER below EXCLUDE REGEX "^${SOURCE_DIR}/platform/web/")
check_files("${below}" "${widget_patterns}" "${widget_names}" "below ui/: no widgets")

if(violations)
  list(LENGTH violations count)
  string(REPLACE ";" "\n  " text "${violations}")
  message(FATAL_ERROR "${count} include(s) break the layer rule (platform/README.md):\n  ${text}")
endif()
message(STATUS "layer rule holds")
