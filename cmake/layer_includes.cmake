# The layer rule on includes and on links: a file may include headers of its
# own layer and of the layers below it, never of one above; a CMake target may
# link libraries of its own layer and of those below, and test support only
# when it is a test.
#   cmake -DROOT=<source dir> -P layer_includes.cmake    checks every source file
#   cmake -DLINKS=<file> -P layer_includes.cmake         checks the links the configure step wrote
#   cmake -DCASES=ON -P layer_includes.cmake              checks the rule itself
# The links are written by lc_write_layer_links() (cmake/Lumacraft.cmake).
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
  "popups:listviews"
  "screens:popups"
  "design:screens"
  "checkout:popups"
  "app:design checkout"
  "tools/labsim:labservice"
  # Test-only: the shared test doubles, the benchmarks and the fuzz targets.
  "testsupport:order"
  "bench:app tools/labsim"
  "fuzz:app")

# What every test file (*_test.cpp, *_fuzz.cpp, anything in a testsupport
# folder, the benchmarks) may include besides its layer's own: the shared test doubles, the
# laboratory simulator the integration tests start, the screenshot comparer.
set(LC_TEST_EXTRAS "testsupport" "tools/labsim" "platform/gui/screenshot.h")
# What a test target may link besides its layer's own: the same, the
# screenshot comparer coming with the GUI layer's library.
set(LC_TEST_LINK_EXTRAS "testsupport" "tools/labsim" "platform/gui")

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

# Sets <out> to "" when a target defined in folder <from> (a test when <test>)
# may link a library defined in folder <to>, else to why not. A test may also
# link test support, the laboratory simulator and the screenshot comparer's
# library; what is defined in a testsupport folder, the benchmarks and the
# fuzz targets count as tests.
function(lc_link_fault from test to out)
  set(${out} "" PARENT_SCOPE)
  lc_layer_of("${from}/" src)
  lc_layer_of("${to}/" dst)
  if(from MATCHES "(^|/)testsupport(/|$)" OR src STREQUAL "bench" OR src STREQUAL "fuzz")
    set(test TRUE)
  endif()
  if(NOT src)
    set(${out} "its folder is not in the layer table" PARENT_SCOPE)
    return()
  endif()
  if(NOT dst)
    set(${out} "the library's folder is not in the layer table" PARENT_SCOPE)
    return()
  endif()
  if(NOT test AND to MATCHES "(^|/)testsupport(/|$)")
    set(${out} "test support linked by what is not a test" PARENT_SCOPE)
    return()
  endif()
  if(dst STREQUAL src OR dst IN_LIST below_${src})
    return()
  endif()
  if(test AND dst IN_LIST LC_TEST_LINK_EXTRAS)
    return()
  endif()
  set(${out} "${src} does not sit on ${dst}" PARENT_SCOPE)
endfunction()

# Appends to <out> one message for each line of <links> that breaks the rule:
#   <target>|<its folder>|<1 for a test>|<linked target>|<its folder>
# as lc_write_layer_links() writes them.
function(lc_check_links links out)
  set(faults ${${out}})
  foreach(line IN LISTS links)
    if(line STREQUAL "")
      continue()
    endif()
    string(REPLACE "|" ";" f "${line}")
    list(GET f 0 target)
    list(GET f 1 from)
    list(GET f 2 test)
    list(GET f 3 lib)
    list(GET f 4 to)
    lc_link_fault("${from}" "${test}" "${to}" why)
    if(why)
      if(NOT from)
        set(from ".")
      endif()
      list(APPEND faults "${target} (${from}/CMakeLists.txt) links ${lib}: ${why}")
    endif()
  endforeach()
  set(${out} "${faults}" PARENT_SCOPE)
endfunction()

# Appends to <out> one message for each include of a project header in the
# sources below <root> that breaks the rule. A quoted include is looked for
# beside the including file first, as the compiler does, then from the root;
# either way the header is named from the root before it is checked.
function(lc_check_includes root out)
  set(faults ${${out}})
  file(GLOB_RECURSE files RELATIVE "${root}" LIST_DIRECTORIES false
    "${root}/*.h" "${root}/*.hpp" "${root}/*.cpp" "${root}/*.def")
  foreach(from IN LISTS files)
    if(from MATCHES "^(build[^/]*|\\.git)/|/testdata/")
      continue()
    endif()
    get_filename_component(fromdir "${from}" DIRECTORY)
    file(STRINGS "${root}/${from}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*([\"<])([^\">]+)[\">].*$" "\\1" quote "${line}")
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*([\"<])([^\">]+)[\">].*$" "\\2" inc "${line}")
      set(beside "${inc}")
      if(fromdir)
        set(beside "${fromdir}/${inc}")
      endif()
      if(quote STREQUAL "\"" AND EXISTS "${root}/${beside}" AND NOT IS_DIRECTORY "${root}/${beside}")
        set(header "${beside}")
      elseif(inc MATCHES "/" AND EXISTS "${root}/${inc}" AND NOT IS_DIRECTORY "${root}/${inc}")
        set(header "${inc}")
      else()
        continue() # a system or Qt header, or one generated in the build folder
      endif()
      cmake_path(NORMAL_PATH header)
      if(header MATCHES "^\\.\\./")
        list(APPEND faults "${from} includes ${inc}: the header is outside the source tree")
        continue()
      endif()
      lc_include_fault("${from}" "${header}" why)
      if(why)
        if(NOT header STREQUAL inc)
          set(why "${why} (${inc} is ${header})")
        endif()
        list(APPEND faults "${from} includes ${inc}: ${why}")
      endif()
    endforeach()
  endforeach()
  set(${out} "${faults}" PARENT_SCOPE)
endfunction()

function(lc_expect_faults what got want)
  if(NOT got STREQUAL want)
    string(REPLACE ";" "\n  " got_text "${got}")
    string(REPLACE ";" "\n  " want_text "${want}")
    message(SEND_ERROR "${what}: found\n  ${got_text}\nexpected\n  ${want_text}")
  endif()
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
    "screens/home.cpp|popups/popup.h|yes"
    "popups/popup.cpp|screens/home.h|no"
    "popups/popup.cpp|listviews/list_view.h|yes"
    "design/editor.cpp|screens/home.h|yes"
    "screens/home.cpp|design/editor.h|no"
    "checkout/basket.cpp|popups/popup.h|yes"
    "checkout/basket.cpp|screens/home.h|no"
    "screens/home.cpp|checkout/basket.h|no"
    "app/main.cpp|checkout/basket.h|yes"
    "app/main.cpp|design/editor.h|yes"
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

  # target's folder | a test | linked library's folder | allowed
  set(link_cases
    "listviews|0|shell|yes"
    "shell|0|listviews|no"
    "popups|0|shell|yes"
    "popups|0|platform/web|yes"
    "screens|0|popups|yes"
    "popups|0|screens|no"
    "design|0|screens|yes"
    "checkout|0|popups|yes"
    "checkout|0|screens|no"
    "app|0|design|yes"
    "app|0|checkout|yes"
    "order|0|platform/graphics|yes"
    "order|0|platform/gui|no"
    "order|1|platform/gui|yes"
    "order|1|platform/web|no"
    "platform/gui|0|platform/graphics|yes"
    "platform/graphics|0|platform/gui|no"
    "order|0|testsupport|no"
    "order|1|testsupport|yes"
    "catalog|0|tools/labsim|no"
    "catalog|1|tools/labsim|yes"
    "catalog|1|sources|no"
    "testsupport|0|order|yes"
    "testsupport|0|testsupport|yes"
    "testsupport|0|catalog|no"
    "catalog|0|catalog/config/testsupport|no"
    "bench|0|testsupport|yes"
    "fuzz|0|order|yes"
    "tools/labsim|0|labservice|yes"
    "tools/labsim|0|order|no"
    "newfolder|0|foundation|no"
    "order|0|newfolder|no"
    "|0|foundation|no")
  foreach(c IN LISTS link_cases)
    string(REPLACE "|" ";" f "${c}")
    list(GET f 0 from)
    list(GET f 1 test)
    list(GET f 2 to)
    list(GET f 3 allowed)
    lc_link_fault("${from}" "${test}" "${to}" why)
    if((allowed STREQUAL "yes" AND why) OR (allowed STREQUAL "no" AND NOT why))
      message(SEND_ERROR "a target in '${from}' (test: ${test}) linking one of '${to}': expected allowed=${allowed}, got '${why}'")
      math(EXPR wrong "${wrong} + 1")
    endif()
  endforeach()

  # Planted faults, found by the same checks the build's tests run: links as
  # the configure step writes them, and a source tree with relative includes.
  set(links
    "listviews|listviews|0|shell_observers|shell"
    "shell|shell|0|listviews|listviews"
    "order|order|0|lc_fake_main_frame|testsupport"
    "order_images_tests|order|1|lc_fake_main_frame|testsupport"
    "order_images_tests|order|1|labsim_core|tools/labsim"
    "popups_web|popups|0|shell_social|shell")
  set(got)
  lc_check_links("${links}" got)
  lc_expect_faults("planted links" "${got}"
    "shell (shell/CMakeLists.txt) links listviews: shell does not sit on listviews;order (order/CMakeLists.txt) links lc_fake_main_frame: test support linked by what is not a test")

  set(work "${CMAKE_CURRENT_BINARY_DIR}/layer-check-planted")
  file(REMOVE_RECURSE "${work}")
  set(tree "${work}/tree")
  file(WRITE "${work}/outside.h" "")
  foreach(h shell/main/menu.h shell/main/menu_parts.h shell/frame/frame.h listviews/varlist/var_list.h
            testsupport/fake_main_frame.h)
    file(WRITE "${tree}/${h}" "#pragma once\n")
  endforeach()
  file(WRITE "${tree}/shell/main/menu.cpp"
    "#include \"shell/main/menu.h\"\n"
    "#include \"menu_parts.h\"\n"
    "#include \"../frame/frame.h\"\n"
    "#include \"../../listviews/varlist/var_list.h\"\n"
    "#  include <listviews/varlist/var_list.h>\n"
    "#include <QString>\n")
  file(WRITE "${tree}/listviews/varlist/var_list.cpp"
    "#include \"../../shell/main/menu.h\"\n"
    "#include \"../../testsupport/fake_main_frame.h\"\n")
  file(WRITE "${tree}/listviews/varlist/var_list_test.cpp"
    "#include \"../../testsupport/fake_main_frame.h\"\n"
    "#include \"var_list.h\"\n")
  file(WRITE "${tree}/shell/frame/frame.cpp" "#include \"../../../outside.h\"\n")
  set(got)
  lc_check_includes("${tree}" got)
  file(REMOVE_RECURSE "${work}")
  list(SORT got)
  lc_expect_faults("planted includes" "${got}"
    "listviews/varlist/var_list.cpp includes ../../testsupport/fake_main_frame.h: test support outside a test (../../testsupport/fake_main_frame.h is testsupport/fake_main_frame.h);shell/frame/frame.cpp includes ../../../outside.h: the header is outside the source tree;shell/main/menu.cpp includes ../../listviews/varlist/var_list.h: shell does not sit on listviews (../../listviews/varlist/var_list.h is listviews/varlist/var_list.h);shell/main/menu.cpp includes listviews/varlist/var_list.h: shell does not sit on listviews")

  if(wrong)
    message(FATAL_ERROR "the layer rule answers ${wrong} cases wrongly")
  endif()
  return()
endif()

if(LINKS)
  if(NOT EXISTS "${LINKS}")
    message(FATAL_ERROR "${LINKS} is missing: configure the build first")
  endif()
  file(STRINGS "${LINKS}" links)
  if(NOT links)
    message(FATAL_ERROR "${LINKS} holds no links: the configure step recorded none")
  endif()
  set(faults)
  lc_check_links("${links}" faults)
  foreach(f IN LISTS faults)
    message(SEND_ERROR "${f}")
  endforeach()
  list(LENGTH faults n)
  if(n)
    message(FATAL_ERROR "${n} links break the layer order (table in cmake/layer_includes.cmake)")
  endif()
  return()
endif()

if(NOT ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=<source dir> -P layer_includes.cmake")
endif()
set(faults)
lc_check_includes("${ROOT}" faults)
foreach(f IN LISTS faults)
  message(SEND_ERROR "${f}")
endforeach()
list(LENGTH faults n)
if(n)
  message(FATAL_ERROR "${n} includes break the layer order (table in cmake/layer_includes.cmake)")
endif()
