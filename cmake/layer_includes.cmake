# The layer rule on includes: a file may include headers of its own layer and
# of the layers below it, never of one above.
#   cmake -DROOT=<source dir> -P layer_includes.cmake    checks every source file
#   cmake -DCASES=ON -P layer_includes.cmake              checks the rule itself
# A layer is a top folder, or platform/<part> and tools/<part>. Folders that
# do not exist yet stand in the table already, so they are held to it from
# their first file; a folder with sources that is not in the table fails.
cmake_minimum_required(VERSION 3.25)

# Each layer with the layers it sits on directly; what those sit on follows.
set(LC_LAYER_TABLE
  "foundation:"
  "xml:foundation"
  "labservice:xml"
  "platform/graphics:foundation"
  "platform/print:platform/graphics"
  "order:labservice platform/graphics platform/print"
  "catalog:order"
  "sources:catalog platform/devices"
  "platform/gui:platform/graphics"
  "platform/gui_sample:platform/gui"
  "platform/sound:foundation"
  "platform/devices:foundation"
  "platform/web:platform/gui"
  "shell:sources platform/gui platform/sound platform/web"
  "listviews:shell"
  "screens:listviews"
  "design:listviews"
  "checkout:listviews"
  "popups:listviews"
  "app:screens design checkout popups"
  "tools/labsim:labservice"
  # Test-only: the shared test doubles, the benchmarks and the fuzz targets.
  "testsupport:order"
  "bench:app tools/labsim"
  "fuzz:app")

# What every test file (*_test.cpp, *_fuzz.cpp, anything in a testsupport
# folder, the benchmarks) may include besides its layer's own: the shared test doubles, the
# laboratory simulator the integration tests start, the screenshot comparer.
set(LC_TEST_EXTRAS "testsupport" "tools/labsim" "platform/gui/screenshot.h")

foreach(entry IN LISTS LC_LAYER_TABLE)
  string(REPLACE ":" ";" parts "${entry}")
  list(GET parts 0 layer)
  list(LENGTH parts n)
  set(direct)
  if(n GREATER 1)
    list(GET parts 1 direct)
    separate_arguments(direct)
  endif()
  list(APPEND LC_LAYERS ${layer})
  set(below_${layer} ${direct})
endforeach()

# The closure: every layer below each one.
foreach(layer IN LISTS LC_LAYERS)
  set(todo ${below_${layer}})
  set(all)
  while(todo)
    list(POP_FRONT todo d)
    if(NOT d IN_LIST LC_LAYERS)
      message(FATAL_ERROR "layer table: ${layer} sits on ${d}, which is not in the table")
    endif()
    if(NOT d IN_LIST all)
      list(APPEND all ${d})
      list(APPEND todo ${below_${d}})
    endif()
  endwhile()
  if(layer IN_LIST all)
    message(FATAL_ERROR "layer table: ${layer} sits on itself")
  endif()
  set(below_${layer} ${all})
endforeach()

# The layer of a path relative to the source root, or "" when none.
function(lc_layer_of path out)
  string(REGEX MATCH "^(platform|tools)/[^/]+" two "${path}")
  if(two)
    set(cand "${two}")
  else()
    string(REGEX MATCH "^[^/]+" cand "${path}")
  endif()
  if(cand IN_LIST LC_LAYERS)
    set(${out} "${cand}" PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

function(lc_is_test_file path out)
  if(path MATCHES "(_test|_fuzz)\\.cpp$" OR path MATCHES "(^|/)testsupport/" OR path MATCHES "^(bench|fuzz)/")
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

# Sets <out> to "" when <from> may include <inc> (both relative to the
# source root), else to why not.
function(lc_include_fault from inc out)
  set(${out} "" PARENT_SCOPE)
  lc_layer_of("${from}" src)
  lc_layer_of("${inc}" dst)
  lc_is_test_file("${from}" test)
  if(NOT src)
    set(${out} "its folder is not in the layer table" PARENT_SCOPE)
    return()
  endif()
  if(NOT dst)
    set(${out} "the header's folder is not in the layer table" PARENT_SCOPE)
    return()
  endif()
  if(NOT test AND (inc MATCHES "(^|/)testsupport/" OR src STREQUAL "testsupport"))
    set(${out} "test support outside a test" PARENT_SCOPE)
    return()
  endif()
  if(dst STREQUAL src OR dst IN_LIST below_${src})
    return()
  endif()
  if(test)
    foreach(extra IN LISTS LC_TEST_EXTRAS)
      if(inc STREQUAL extra OR dst STREQUAL extra)
        return()
      endif()
    endforeach()
  endif()
  set(${out} "${src} does not sit on ${dst}" PARENT_SCOPE)
endfunction()

if(CASES)
  # from | included header | allowed
  set(cases
    "foundation/tasks/task_queue.cpp|foundation/log/log_file.h|yes"
    "foundation/tasks/task_queue.cpp|order/main_frame.h|no"
    "foundation/tasks/worker_queue.h|labservice/net/net_http.h|no"
    "xml/dom_node.h|foundation/texts/exceptions.h|yes"
    "xml/dom_node.h|labservice/lang/lang_tools.h|no"
    "labservice/net/net_http.cpp|xml/dom.h|yes"
    "labservice/net/net_http.cpp|order/main_frame.h|no"
    "order/main_frame.h|foundation/tasks/queue_main_frame.h|yes"
    "order/images/order_image.cpp|platform/print/printer.h|yes"
    "order/pages/page.cpp|platform/gui/control.h|no"
    "order/order/print_order.cpp|catalog/config_info.h|no"
    "platform/graphics/bitmap.h|order/prices/money.h|no"
    "platform/print/printer.cpp|platform/graphics/bitmap.h|yes"
    "platform/gui/control.h|platform/graphics/canvas.h|yes"
    "platform/gui/control.h|order/main_frame.h|no"
    "catalog/config_info.h|order/main_frame.h|yes"
    "catalog/config_info.h|sources/source.h|no"
    "sources/source.h|platform/gui/control.h|no"
    "shell/main_window.h|platform/gui/control.h|yes"
    "shell/main_window.h|listviews/list_view.h|no"
    "screens/home.cpp|popups/popup.h|no"
    "app/main.cpp|screens/home.h|yes"
    "tools/labsim/sim/lab_shop.cpp|labservice/contract/records.h|yes"
    "tools/labsim/sim/lab_shop.cpp|order/main_frame.h|no"
    "order/order/print_order.cpp|testsupport/fake_main_frame.h|no"
    "order/order/print_order.cpp|order/testsupport/used_picture.h|no"
    "order/order/print_order_test.cpp|testsupport/fake_main_frame.h|yes"
    "order/order/print_order_test.cpp|order/testsupport/used_picture.h|yes"
    "labservice/integration/net_http_integration_test.cpp|tools/labsim/sim/labsim_fixture.h|yes"
    "order/pages/page_render_test.cpp|platform/gui/screenshot.h|yes"
    "order/pages/page_render_test.cpp|platform/gui/control.h|no"
    "order/pages/testsupport/page_fakes.h|catalog/config_info.h|no"
    "foundation/tasks/main_thread_test.cpp|xml/dom.h|no"
    "testsupport/fake_main_frame.h|order/main_frame.h|yes"
    "testsupport/fake_main_frame.h|catalog/config_info.h|no"
    "bench/bench_gui.cpp|platform/gui/form.h|yes"
    "bench/bench_pages.cpp|order/pages/testsupport/page_fakes.h|yes"
    "fuzz/xml_parser_fuzz.cpp|xml/dom.h|yes"
    "newfolder/thing.cpp|foundation/log/log_file.h|no"
    "order/thing.cpp|newfolder/thing.h|no")
  set(wrong 0)
  foreach(c IN LISTS cases)
    string(REPLACE "|" ";" f "${c}")
    list(GET f 0 from)
    list(GET f 1 inc)
    list(GET f 2 allowed)
    lc_include_fault("${from}" "${inc}" why)
    if((allowed STREQUAL "yes" AND why) OR (allowed STREQUAL "no" AND NOT why))
      message(SEND_ERROR "${from} including ${inc}: expected allowed=${allowed}, got '${why}'")
      math(EXPR wrong "${wrong} + 1")
    endif()
  endforeach()
  if(wrong)
    message(FATAL_ERROR "the layer rule answers ${wrong} cases wrongly")
  endif()
  return()
endif()

if(NOT ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=<source dir> -P layer_includes.cmake")
endif()

file(GLOB_RECURSE files RELATIVE "${ROOT}" LIST_DIRECTORIES false
  "${ROOT}/*.h" "${ROOT}/*.hpp" "${ROOT}/*.cpp" "${ROOT}/*.def")
set(faults 0)
foreach(from IN LISTS files)
  if(from MATCHES "^(build|\\.git)/|/testdata/")
    continue()
  endif()
  file(STRINGS "${ROOT}/${from}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]+)[\">].*$" "\\1" inc "${line}")
    # Only the project's own headers, named from the source root.
    if(NOT inc MATCHES "/" OR NOT EXISTS "${ROOT}/${inc}")
      continue()
    endif()
    lc_include_fault("${from}" "${inc}" why)
    if(why)
      message(SEND_ERROR "${from} includes ${inc}: ${why}")
      math(EXPR faults "${faults} + 1")
    endif()
  endforeach()
endforeach()
if(faults)
  message(FATAL_ERROR "${faults} includes break the layer order (table in cmake/layer_includes.cmake)")
endif()
