# Compiles one line, `#include "<header>"`, with app/'s include path for
# every header of the runtime: each public header must compile alone (so it
# is whole and free of Qt), and no internal header may be found at all. And
# no file of app/ may name a file outside app/ by a relative path ("../"),
# which the include path alone would not stop.
# Arguments: COMPILER, SOURCE_DIR, WORK_DIR, INCLUDES ("|"-separated).
cmake_policy(VERSION 3.25)
string(REPLACE "|" ";" includes "${INCLUDES}")
set(flags -std=c++20 -fsyntax-only)
foreach(dir IN LISTS includes)
  list(APPEND flags "-I${dir}")
endforeach()
file(MAKE_DIRECTORY "${WORK_DIR}")

file(GLOB public RELATIVE "${SOURCE_DIR}/runtime/include" "${SOURCE_DIR}/runtime/include/runtime/*.hpp")
file(GLOB_RECURSE internal RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/runtime/*.hpp")
list(FILTER internal EXCLUDE REGEX "^runtime/include/")

set(faults "")
foreach(header IN LISTS public internal)
  string(MAKE_C_IDENTIFIER "${header}" stem)
  set(probe "${WORK_DIR}/${stem}.cpp")
  file(WRITE "${probe}" "#include \"${header}\"\n")
  execute_process(COMMAND "${COMPILER}" ${flags} "${probe}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(header IN_LIST public)
    if(NOT result EQUAL 0)
      string(APPEND faults "public ${header} does not compile with app/'s flags:\n${output}\n")
    endif()
  elseif(result EQUAL 0)
    string(APPEND faults "internal ${header} is reachable with app/'s flags\n")
  elseif(NOT output MATCHES "No such file|file not found")
    string(APPEND faults "internal ${header} fails for another reason:\n${output}\n")
  endif()
endforeach()

file(GLOB_RECURSE app_files "${SOURCE_DIR}/app/*.cpp" "${SOURCE_DIR}/app/*.hpp")
foreach(file IN LISTS app_files)
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]*[.][.]/")
  foreach(line IN LISTS lines)
    # A quoted name is looked for beside the file first; one in angle
    # brackets only along the include path, where "../" always leaves it.
    set(at -1)
    if(line MATCHES "\"([^\"]*)\"")
      get_filename_component(folder "${file}" DIRECTORY)
      cmake_path(ABSOLUTE_PATH CMAKE_MATCH_1 BASE_DIRECTORY "${folder}" NORMALIZE OUTPUT_VARIABLE target)
      string(FIND "${target}" "${SOURCE_DIR}/app/" at)
      if(NOT EXISTS "${target}")
        set(at -1)
      endif()
    endif()
    if(NOT at EQUAL 0)
      file(RELATIVE_PATH shown "${SOURCE_DIR}" "${file}")
      string(APPEND faults "${shown} climbs out of app/: ${line}\n")
    endif()
  endforeach()
endforeach()
if(NOT app_files)
  string(APPEND faults "no files found under ${SOURCE_DIR}/app\n")
endif()

list(LENGTH public public_count)
list(LENGTH internal internal_count)
if(public_count EQUAL 0 OR internal_count EQUAL 0)
  string(APPEND faults "no headers found under ${SOURCE_DIR}/runtime\n")
endif()
if(faults)
  message(FATAL_ERROR "${faults}")
endif()
