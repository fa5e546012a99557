# Which targets bring in Qt Widgets, for the test layers: the tests of a
# logic folder link no windows (tests/CMakeLists.txt checks it), and the
# sanitizer build leaves out the tests that do (see sanitize.cmake).

# True in out when the target, or anything it links or depends on, is Qt
# Widgets (with FIND, the named target instead). With LINKED_ONLY, what the
# target only depends on (programs and libraries it starts or loads at run
# time) is passed over.
function(ksv_uses_widgets target out)
  cmake_parse_arguments(W "LINKED_ONLY" "FIND" "" ${ARGN})
  if(NOT W_FIND)
    set(W_FIND Qt6::Widgets)
  endif()
  set(seen)
  set(todo ${target})
  set(found FALSE)
  while(todo)
    list(POP_FRONT todo t)
    if(t IN_LIST seen OR NOT TARGET ${t})
      continue()
    endif()
    list(APPEND seen ${t})
    if(t STREQUAL "${W_FIND}")
      set(found TRUE)
      break()
    endif()
    get_target_property(imported ${t} IMPORTED)
    set(props INTERFACE_LINK_LIBRARIES)
    if(NOT imported)
      list(APPEND props LINK_LIBRARIES)
      if(NOT W_LINKED_ONLY)
        list(APPEND props MANUALLY_ADDED_DEPENDENCIES)
      endif()
    endif()
    foreach(p ${props})
      get_target_property(deps ${t} ${p})
      if(deps)
        foreach(d ${deps})
          # Entries as target_link_libraries records them from other folders
          # ("::@(id)" markers) and generator expressions are passed over.
          if(TARGET "${d}")
            list(APPEND todo ${d})
          endif()
        endforeach()
      endif()
    endforeach()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Ends the configuration with an error when a program or library built in a
# logic test folder (any folder of tests/ other than the window-test folders,
# whose names end in "forms", and the folders in allowed) links Qt Widgets,
# directly or through a *_forms library. Called once every test folder is read.
function(ksv_check_test_layers tests_dir)
  cmake_parse_arguments(L "" "" "ALLOWED" ${ARGN})
  get_property(folders DIRECTORY ${tests_dir} PROPERTY SUBDIRECTORIES)
  set(wrong)
  foreach(folder ${folders})
    get_filename_component(name ${folder} NAME)
    if(name MATCHES "forms$" OR name IN_LIST L_ALLOWED)
      continue()
    endif()
    get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(t ${targets})
      get_target_property(type ${t} TYPE)
      if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY)$")
        continue()
      endif()
      ksv_uses_widgets(${t} widgets LINKED_ONLY)
      if(widgets)
        list(APPEND wrong "tests/${name}: ${t}")
      endif()
    endforeach()
  endforeach()
  if(wrong)
    list(JOIN wrong "\n  " lines)
    message(FATAL_ERROR "These targets of logic test folders link Qt Widgets; "
      "window tests belong in the folder's forms test folder (tests/<folder>forms):\n  ${lines}")
  endif()
endfunction()
