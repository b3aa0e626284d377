; An installer that uses vorta as the family's installers do: a 32-bit NSIS installer that carries the
; 32-bit vorta.dll with the two compiler DLLs it needs beside it, extracts them into its plug-in folder
; and calls the C interface through the System plug-in (stdcall, plain export names, UTF-16 text).
; Everything it learns goes into $INSTDIR\results.txt (UTF-16LE, one "name=value" line each), which
; tests/capi/installer/run-installer.sh checks together with what the installer left on disk.
;
;   makensis -INPUTCHARSET UTF8 -DBIN=<folder of vorta.dll> -DFIXTURES=<version fixtures> -DOUTFILE=<installer.exe> VortaInstaller.nsi
;   installer.exe /S /D=<install folder>
Unicode true
Name "VORTA C interface test"
OutFile "${OUTFILE}"
RequestExecutionLevel user
SilentInstall silent
InstallDir "$TEMP\vorta-installer-test"

; A key of its own right under Software (which always exists): all that the test creates there.
!define KEY "Software\VortaInstallerTest"

!include LogicLib.nsh

Var results

!macro Result name value
  FileWriteUTF16LE $results "${name}=${value}$\r$\n"
!macroend

Section
  CreateDirectory "$INSTDIR"
  FileOpen $results "$INSTDIR\results.txt" w
  FileWriteWord $results 0xFEFF

  InitPluginsDir
  SetOutPath "$PLUGINSDIR"
  File "${BIN}/vorta.dll"
  File "${BIN}/libgcc_s_dw2-1.dll"
  File "${BIN}/libwinpthread-1.dll"
  File "${FIXTURES}/vercs.dll"
  File "${FIXTURES}/vermulti.dll"
  ; vorta.dll's companions are loaded first, from the plug-in folder (the installer's own search path
  ; does not hold that folder); vorta.dll then finds them loaded, and "vorta::" names the loaded module.
  System::Call 'kernel32::LoadLibraryW(w "$PLUGINSDIR\libwinpthread-1.dll") p .r0'
  System::Call 'kernel32::LoadLibraryW(w "$PLUGINSDIR\libgcc_s_dw2-1.dll") p .r0'
  System::Call 'kernel32::LoadLibraryW(w "$PLUGINSDIR\vorta.dll") p .r0'
  !insertmacro Result "loaded" "$0"

  System::Call 'vorta::vorta_version() i .r0'
  !insertmacro Result "version" "$0"

  System::Call 'vorta::vorta_is_admin(*i .r1) i .r0'
  !insertmacro Result "is_admin" "$0,$1"

  System::Call 'vorta::vorta_disk_free_space(w "$INSTDIR", *l .r1) i .r0'
  !insertmacro Result "free_space" "$0,$1"

  System::Call 'vorta::vorta_compare_file_versions(w "$PLUGINSDIR\vercs.dll", w "$PLUGINSDIR\vermulti.dll", *i .r1) i .r0'
  !insertmacro Result "compare" "$0,$1"

  ; the key is written, read and deleted only when this run creates it (HKEY_CURRENT_USER: 0x80000001)
  System::Call 'advapi32::RegOpenKeyExW(p 0x80000001, w "${KEY}", i 0, i 0x20019, *p .r2) i .r1'
  ${If} $1 == 0
    System::Call 'advapi32::RegCloseKey(p r2)'
    !insertmacro Result "registry_existed" "1"
  ${Else}
    !insertmacro Result "registry_existed" "0"
    System::Call 'vorta::vorta_registry_write(w "HKEY_CURRENT_USER", w "${KEY}", w "Cesta", w "$INSTDIR\Účetnictví") i .r0'
    ReadRegStr $1 HKCU "${KEY}" "Cesta"
    !insertmacro Result "registry_write" "$0,$1"
    System::Call 'vorta::vorta_registry_read(w "HKEY_CURRENT_USER", w "${KEY}", w "Cesta", w .r1, *i ${NSIS_MAX_STRLEN} r2) i .r0'
    !insertmacro Result "registry_read" "$0,$2,$1"
    System::Call 'vorta::vorta_registry_delete_key(w "HKEY_CURRENT_USER", w "${KEY}") i .r0'
    ClearErrors
    ReadRegStr $1 HKCU "${KEY}" "Cesta"
    !insertmacro Result "registry_delete" "$0,$1"
  ${EndIf}

  System::Call 'vorta::vorta_create_shortcut(w "$INSTDIR\Kalos.lnk", w "$INSTDIR\kalos.exe", w "/sit") i .r0'
  !insertmacro Result "shortcut" "$0"

  System::Call 'vorta::vorta_copy_file(w "$PLUGINSDIR\vercs.dll", w "$INSTDIR\vercs.dll", i 0x20, i 1, i 1) i .r0'
  !insertmacro Result "copy" "$0"

  ; a failure: its status and the Czech message
  System::Call 'vorta::vorta_copy_file(w "$PLUGINSDIR\chybi.dll", w "$INSTDIR\chybi.dll", i 0x20, i 1, i 0) i .r0'
  System::Call 'vorta::vorta_last_error_message(w .r1, *i ${NSIS_MAX_STRLEN}) i .r2'
  !insertmacro Result "copy_missing" "$0,$2,$1"

  FileClose $results
SectionEnd
