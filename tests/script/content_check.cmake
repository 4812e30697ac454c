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
