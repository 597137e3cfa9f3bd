# Installs the build into an empty prefix, lists what was installed and compares it with the
# expected files; checks that the launcher, the software centres' entry and the .syx type are well
# formed and found.
# Arguments: BUILD_DIR, PREFIX, EXPECTED (a ;-list of paths below the prefix).
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()

file(GLOB_RECURSE installed RELATIVE "${PREFIX}" "${PREFIX}/*")
list(SORT installed)
message("Installed into ${PREFIX}:")
foreach(f ${installed})
  message("  ${f}")
endforeach()
set(expected ${EXPECTED})
list(SORT expected)
if(NOT installed STREQUAL expected)
  message(FATAL_ERROR "installed files differ from the expected ones:\n  expected: ${expected}\n  installed: ${installed}")
endif()

foreach(program knobrig64e-editor knobrig64e)
  execute_process(COMMAND test -x "${PREFIX}/bin/${program}" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${program} is not executable")
  endif()
endforeach()
execute_process(COMMAND "${PREFIX}/bin/knobrig64e" --version RESULT_VARIABLE rc OUTPUT_VARIABLE version)
if(NOT rc EQUAL 0 OR NOT version MATCHES "^knobrig64e ")
  message(FATAL_ERROR "the installed knobrig64e does not run: ${rc} ${version}")
endif()

# The launcher opens .syx files with the window, and the file type maps *.syx to that type.
file(READ "${PREFIX}/share/applications/knobrig64e-editor.desktop" desktop)
if(NOT desktop MATCHES "\nExec=knobrig64e-editor %f\n" OR NOT desktop MATCHES "\nMimeType=application/x-sysex;\n")
  message(FATAL_ERROR "the launcher does not open .syx files with the window")
endif()
find_program(DESKTOP_VALIDATE desktop-file-validate)
if(DESKTOP_VALIDATE)
  execute_process(COMMAND "${DESKTOP_VALIDATE}" "${PREFIX}/share/applications/knobrig64e-editor.desktop"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0 OR out MATCHES "error")
    message(FATAL_ERROR "desktop-file-validate: ${out}")
  endif()
endif()
# The software centres' entry, with the launcher it names.
find_program(APPSTREAMCLI appstreamcli)
if(APPSTREAMCLI)
  execute_process(COMMAND "${APPSTREAMCLI}" validate-tree --no-net "${PREFIX}"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "appstreamcli validate-tree: ${out}")
  endif()
endif()
find_program(UPDATE_MIME update-mime-database)
if(UPDATE_MIME)
  execute_process(COMMAND "${UPDATE_MIME}" "${PREFIX}/share/mime" RESULT_VARIABLE rc ERROR_VARIABLE out)
  file(READ "${PREFIX}/share/mime/globs2" globs)
  if(NOT rc EQUAL 0 OR NOT globs MATCHES "application/x-sysex:\\*\\.syx")
    message(FATAL_ERROR "the .syx file type is not taken up: ${rc} ${out}")
  endif()
endif()
