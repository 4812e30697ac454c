# Runs `lobby-content check` as a town author would: a refused assembly exits non-zero with the refused
# reference named, a sample town exits zero as "accepted", a missing file exits non-zero.
#   cmake -DTOOL=<lobby-content> -DTOWNS=<compiled towns folder> -P content_check.cmake
function(expect_check file want_rc want_text)
  execute_process(COMMAND ${TOOL} check ${file} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if((want_rc EQUAL 0 AND NOT rc EQUAL 0) OR (NOT want_rc EQUAL 0 AND rc EQUAL 0))
    message(FATAL_ERROR "check ${file}: exit ${rc}, wanted ${want_rc}\n${out}${err}")
  endif()
  string(FIND "${out}${err}" "${want_text}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "check ${file}: no \"${want_text}\" in\n${out}${err}")
  endif()
endfunction()
expect_check(${TOWNS}/hostile_writes_file.dll 1 "it refers to System.IO.File::WriteAllText, which is not allowed")
expect_check(${TOWNS}/hostile_unsafe_code.dll 1 "unsafe code: the localloc instruction")
expect_check(${TOWNS}/town_meadow.dll 0 "town_meadow.dll: accepted")
expect_check(${TOWNS}/no_such_town.dll 1 "can't read")

# A content build of a town whose assembly the sandbox refuses fails with the refusal named, and leaves
# no output of an earlier build behind that would look current.
set(out ${WORK}/content_check_out)
file(REMOVE_RECURSE ${out})
foreach(d content package history)
  file(WRITE ${out}/${d}/stale.txt "from an earlier build")
endforeach()
execute_process(COMMAND ${TOOL} --api ${API} --author ${TOWNS}/sample_field_author.dll --settings ${SETTINGS}
                        --content ${out}/content --package ${out}/package --history ${out}/history
                        --work ${out}/work --base-url http://127.0.0.1:1
                        --town ${SAMPLES}/town_barn ${TOWNS}/hostile_writes_file.dll
                RESULT_VARIABLE rc OUTPUT_VARIABLE o ERROR_VARIABLE e)
if(rc EQUAL 0)
  message(FATAL_ERROR "a refused town built:\n${o}${e}")
endif()
string(FIND "${e}" "the lobby refuses this assembly:" at1)
string(FIND "${e}" "System.IO.File::WriteAllText" at2)
if(at1 EQUAL -1 OR at2 EQUAL -1)
  message(FATAL_ERROR "the failed build does not name the refusal:\n${o}${e}")
endif()
foreach(d content package history)
  if(EXISTS ${out}/${d})
    message(FATAL_ERROR "the failed build left ${out}/${d} behind")
  endif()
endforeach()
file(REMOVE_RECURSE ${out})
