# The i686 import library of vorta.dll (run by src/CMakeLists.txt after the DLL is linked).
# The DLL is linked with --kill-at, so that the C interface's stdcall functions are exported by their
# plain names (vorta_is_admin, not vorta_is_admin@4); the import library the linker writes then names
# them plainly too, and a C host, whose calls refer to vorta_is_admin@4, would not link. So the
# import library is made again from the linker's list of exports: each function under its decorated
# name, imported from the DLL by its plain one (dlltool --kill-at).
#   cmake -DDLLTOOL=<dlltool> -DDEF=<exports from --output-def> -DDLL_NAME=vorta.dll -DIMPLIB=<libvorta.dll.a> -P ...
file(STRINGS ${DEF} lines)
set(out "")
foreach(line IN LISTS lines)
  # "    vorta_is_admin = vorta_is_admin@4 @12" -> "    vorta_is_admin@4 @12"
  string(REGEX REPLACE "^([ \t]*)[^ \t=]+ = ([^ \t]+@[0-9]+)" "\\1\\2" line "${line}")
  string(APPEND out "${line}\n")
endforeach()
get_filename_component(def_dir ${DEF} DIRECTORY)
set(decorated ${def_dir}/vorta-imports.def)
file(WRITE ${decorated} "${out}")
execute_process(COMMAND ${DLLTOOL} --kill-at --input-def ${decorated} --dllname ${DLL_NAME} --output-lib ${IMPLIB}
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "dlltool could not make ${IMPLIB}:\n${err}")
endif()
