# Fixture towns of script_tests and the benchmarks, compiled against scriptapi.dll. Included at the
# end of the tree by scriptapi/CMakeLists.txt.
lobby_script_town(town_basic ${CMAKE_CURRENT_LIST_DIR}/towns/basic FOR script_tests bench_script bench_lobby_frame)
lobby_script_town(town_second ${CMAKE_CURRENT_LIST_DIR}/towns/second FOR script_tests)
lobby_script_town(town_native ${CMAKE_CURRENT_LIST_DIR}/towns/native FOR script_tests)
lobby_script_town(town_records ${CMAKE_CURRENT_LIST_DIR}/towns/records FOR script_tests)
lobby_script_town(town_msg ${CMAKE_CURRENT_LIST_DIR}/towns/msg FOR script_tests)
lobby_script_town(town_invoke ${CMAKE_CURRENT_LIST_DIR}/towns/invoke FOR script_tests)
lobby_script_town(town_ui ${CMAKE_CURRENT_LIST_DIR}/towns/ui FOR script_tests lobby_tests)
# Towns that try to reach past the sandbox; each must be refused with the reference named.
foreach(hostile writes_file reflects loads_assembly threads)
  lobby_script_town(hostile_${hostile} ${CMAKE_CURRENT_LIST_DIR}/hostile/${hostile} FOR script_tests)
endforeach()
# An assembly the guard sees loaded at run time.
if(TARGET script_tests AND TARGET script_town_interp_plain)
  add_dependencies(script_tests script_town_interp_plain)
endif()
lobby_script_town(hostile_unsafe_code ${CMAKE_CURRENT_LIST_DIR}/hostile/unsafe_code UNSAFE FOR script_tests)
# The sandbox suite checks that every sample town passes the sandbox.
if(TARGET script_tests)
  file(GLOB _sample_dirs LIST_DIRECTORIES true ${PROJECT_SOURCE_DIR}/samples/towns/*)
  foreach(dir IN LISTS _sample_dirs)
    get_filename_component(_sample ${dir} NAME)
    if(TARGET script_town_${_sample})
      add_dependencies(script_tests script_town_${_sample})
    endif()
  endforeach()
  target_compile_definitions(script_tests PRIVATE LOBBY_SAMPLE_TOWNS_DIR="${PROJECT_SOURCE_DIR}/samples/towns")
endif()
# The author's check tool over the same fixtures, and a content build of a refused town.
get_property(_api GLOBAL PROPERTY LOBBY_SCRIPTAPI_DLL)
if(TARGET lobby_content)
  add_test(NAME lobby_content_check
           COMMAND ${CMAKE_COMMAND} -DTOOL=$<TARGET_FILE:lobby_content> -DTOWNS=${CMAKE_BINARY_DIR}/script_towns
                   -DWORK=${CMAKE_BINARY_DIR} -DSAMPLES=${PROJECT_SOURCE_DIR}/samples/towns
                   -DSETTINGS=${PROJECT_SOURCE_DIR}/resources/settings.json
                   -DAPI=${_api} -P ${CMAKE_CURRENT_LIST_DIR}/content_check.cmake)
endif()
# The process's exit with a town still loaded, in each way a run can stop (see tests/script_exit/exit_probe.cpp).
if(TARGET script_tests)
  add_executable(script_exit_probe ${PROJECT_SOURCE_DIR}/tests/script_exit/exit_probe.cpp)
  target_link_libraries(script_exit_probe PRIVATE script framework)
  _lobby_attach_script_town(script_exit_probe town_native ${CMAKE_BINARY_DIR}/script_towns)
  _lobby_attach_script_town(script_exit_probe town_invoke ${CMAKE_BINARY_DIR}/script_towns)
  _lobby_attach_script_town(script_exit_probe interp_spins ${CMAKE_BINARY_DIR}/script_towns)
  set(_probe_env "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0")
  # The exit code counts: a crash, a sanitizer report at exit or a hang (the time-out) fails it.
  foreach(scenario failed-start invoke-abandoned quit-shutdown)
    add_test(NAME script_exit_${scenario} COMMAND script_exit_probe ${scenario})
    set_tests_properties(script_exit_${scenario} PROPERTIES TIMEOUT 60 ENVIRONMENT "${_probe_env}")
  endforeach()
  # A call the watchdog cannot stop ends the program with its report, never a hang.
  add_test(NAME script_exit_stuck-call
           COMMAND ${CMAKE_COMMAND} -DPROBE=$<TARGET_FILE:script_exit_probe> -DSCENARIO=stuck-call -DRC=70
                   "-DTEXT=Fixture.Spins::InFinally ran past its limit of 0.2 s and could not be stopped"
                   -P ${PROJECT_SOURCE_DIR}/tests/script_exit/expect_exit.cmake)
  set_tests_properties(script_exit_stuck-call PROPERTIES TIMEOUT 60 ENVIRONMENT "${_probe_env}")
endif()
lobby_script_town(town_spins ${CMAKE_CURRENT_LIST_DIR}/towns/spins FOR script_tests)
# The authoring guide's worked example, built and run as the guide says.
lobby_script_town(town_guide_kite ${PROJECT_SOURCE_DIR}/docs/town-authoring FOR script_tests)
