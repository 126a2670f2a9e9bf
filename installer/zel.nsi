; The Windows installer: the three programs, a short Czech text for Windows users and the
; licences of what they are built with, Start-menu entries, the backups' file types, and an
; uninstaller that leaves nothing behind. makensis -INPUTCHARSET UTF8 -DBIN=... -DSOURCE=...
; -DLICENCES=... -DOUTFILE=... -DVERSION=1.0.0 -DPUBLISHER=... -DCOPYRIGHT=...
; -DICON=zel.ico -DBACKUP_ICON=celkova-zaloha.ico -DSECTION_ICON=zaloha-oddilu.ico
; and -DEXPORT_UNINSTALLER=uninstall.exe or -DUNINSTALLER=uninstall.exe: the uninstaller is made
; by a first run of makensis (exported with its own description, "Odinstalace"), which the
; second, the installer, carries; one run gives both the installer's version resource.
; Silently (/S) the programs are not put on PATH unless /PATH is given, and the FTDI adapters'
; latency timers are left as they are unless /LATENCY is given.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma

!include "FileFunc.nsh"
!include "Sections.nsh"
!include "StrFunc.nsh"
!include "WinMessages.nsh"
${StrStr}
!ifndef UNINSTALLER
  ${UnStrRep}
!endif

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\ZEL"
!define ENVIRONMENT_KEY "Environment"
!define FTDI_KEY "SYSTEM\CurrentControlSet\Enum\FTDIBUS"

Name "ZEL"
Caption "Programy pro ZEL"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\ZEL"
RequestExecutionLevel admin
ShowInstDetails show
Icon "${ICON}"

Page components
Page directory
Page instfiles
!ifndef UNINSTALLER
  UninstallIcon "${ICON}"
  UninstPage uninstConfirm
  UninstPage instfiles
!endif
LoadLanguageFile "${NSISDIR}\Contrib\Language files\Czech.nlf"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=${LANG_CZECH} "ProductName" "ZEL"
VIAddVersionKey /LANG=${LANG_CZECH} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_CZECH} "LegalCopyright" "${COPYRIGHT}"
!ifdef EXPORT_UNINSTALLER
  VIAddVersionKey /LANG=${LANG_CZECH} "FileDescription" "Odinstalace programů pro ZEL"
  !uninstfinalize 'cp "%1" "${EXPORT_UNINSTALLER}"'
!else
  VIAddVersionKey /LANG=${LANG_CZECH} "FileDescription" "Instalace programů pro ZEL"
!endif
VIAddVersionKey /LANG=${LANG_CZECH} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_CZECH} "ProductVersion" "${VERSION}"

Section "Programy ZEL" ProgramsSection
  SectionIn RO
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  File "${BIN}\zelpull.exe"
  File "${BIN}\zelpush.exe"
  File "${BIN}\zelsever.exe"
  File "/oname=Čti mě.txt" "${SOURCE}\cti-me.txt"
  ; The backups' file types have icons of their own, apart from the programs'.
  File "${BACKUP_ICON}"
  File "${SECTION_ICON}"
  SetOutPath "$INSTDIR\licence"
  File "/oname=gcc-runtime.txt" "${LICENCES}\gcc-runtime"
  File "/oname=mingw-w64.txt" "${LICENCES}\mingw-w64"
  File "/oname=nlohmann-json.txt" "${LICENCES}\nlohmann-json"
  !ifdef UNINSTALLER
    File "/oname=$INSTDIR\uninstall.exe" "${UNINSTALLER}"
  !else
    WriteUninstaller "$INSTDIR\uninstall.exe"
  !endif

  CreateDirectory "$SMPROGRAMS\ZEL"
  ; The shortcuts' start folder is $OUTDIR: each user's own Documents, where the dialogs open
  ; and a received text lands without a dialog (the Windows shell expands the variable).
  StrCpy $OUTDIR "%USERPROFILE%\Documents"
  CreateShortcut "$SMPROGRAMS\ZEL\Příjem souboru z ZELa.lnk" "$INSTDIR\zelpull.exe"
  CreateShortcut "$SMPROGRAMS\ZEL\Příjem zálohy oddílu z ZELa.lnk" "$INSTDIR\zelpull.exe" "/f"
  CreateShortcut "$SMPROGRAMS\ZEL\Příjem celkové zálohy z ZELa.lnk" "$INSTDIR\zelpull.exe" "/b"
  CreateShortcut "$SMPROGRAMS\ZEL\Přenos souboru do ZELa.lnk" "$INSTDIR\zelpush.exe"
  CreateShortcut "$SMPROGRAMS\ZEL\Přenos celkové zálohy do ZELa.lnk" "$INSTDIR\zelpush.exe" "/b"
  CreateShortcut "$SMPROGRAMS\ZEL\Rozdělení celkové zálohy ZELa.lnk" "$INSTDIR\zelsever.exe"
  CreateShortcut "$SMPROGRAMS\ZEL\Čti mě.lnk" "$INSTDIR\Čti mě.txt"
  CreateShortcut "$SMPROGRAMS\ZEL\Odinstalovat.lnk" "$INSTDIR\uninstall.exe"

  ; A section backup is sent to the ZEL; a complete backup (any of its parts) is split, or
  ; sent to the ZEL with the verb beside.
  WriteRegStr HKLM "Software\Classes\.zel" "" "ZEL.SectionBackup"
  WriteRegStr HKLM "Software\Classes\ZEL.SectionBackup" "" "Záloha oddílu ZELa"
  WriteRegStr HKLM "Software\Classes\ZEL.SectionBackup\DefaultIcon" "" "$INSTDIR\zaloha-oddilu.ico,0"
  WriteRegStr HKLM "Software\Classes\ZEL.SectionBackup\shell\open\command" "" '"$INSTDIR\zelpush.exe" /f "%1"'
  WriteRegStr HKLM "Software\Classes\.ze0" "" "ZEL.CompleteBackup"
  WriteRegStr HKLM "Software\Classes\.ze1" "" "ZEL.CompleteBackup"
  WriteRegStr HKLM "Software\Classes\.ze2" "" "ZEL.CompleteBackup"
  WriteRegStr HKLM "Software\Classes\.ze3" "" "ZEL.CompleteBackup"
  WriteRegStr HKLM "Software\Classes\ZEL.CompleteBackup" "" "Celková záloha ZELa"
  WriteRegStr HKLM "Software\Classes\ZEL.CompleteBackup\DefaultIcon" "" "$INSTDIR\celkova-zaloha.ico,0"
  WriteRegStr HKLM "Software\Classes\ZEL.CompleteBackup\shell" "" "open"
  WriteRegStr HKLM "Software\Classes\ZEL.CompleteBackup\shell\open\command" "" '"$INSTDIR\zelsever.exe" "%1"'
  WriteRegStr HKLM "Software\Classes\ZEL.CompleteBackup\shell\send" "" "Poslat do ZELa"
  WriteRegStr HKLM "Software\Classes\ZEL.CompleteBackup\shell\send\command" "" '"$INSTDIR\zelpush.exe" /b "%1"'

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "ZEL"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\zelpull.exe,0"
  SectionGetSize 0 $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ; SHCNE_ASSOCCHANGED: Explorer shows the new file types at once.
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

; Off unless chosen: the programs then start from any console by their names.
Section /o "Přidat programy do proměnné PATH" PathSection
  ReadRegStr $0 HKCU "${ENVIRONMENT_KEY}" "Path"
  ${StrStr} $1 ";$0;" ";$INSTDIR;"
  StrCmp $1 "" 0 path_done
  ; A PATH that would not fit NSIS's strings is left as it is, never cut short.
  StrLen $1 $0
  StrLen $2 $INSTDIR
  IntOp $1 $1 + $2
  IntOp $1 $1 + 2
  IntCmp $1 ${NSIS_MAX_STRLEN} path_too_long 0 path_too_long
  StrCmp $0 "" 0 +3
    StrCpy $0 "$INSTDIR"
    Goto +2
  StrCpy $0 "$0;$INSTDIR"
  WriteRegExpandStr HKCU "${ENVIRONMENT_KEY}" "Path" $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "OnUserPath" 1
  ; Programs started from now on see the new PATH.
  SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=2000
  Goto path_done
  path_too_long:
  DetailPrint "Proměnná PATH je příliš dlouhá; programy do ní přidány nebyly."
  path_done:
SectionEnd

; The FTDI adapters this Windows already knows, whose driver waits up to 16 ms before it passes
; on what came (a transfer at about 60 % of the line): their latency timer set to 1 ms, as the
; programs offer for the port they use. Each takes it once it is plugged in again.
Section /o "Nastavit převodníkům FTDI časovač latence 1 ms" LatencySection
  StrCpy $0 0  ; the device
  StrCpy $6 0  ; adapters set
  latency_devices:
    EnumRegKey $1 HKLM "${FTDI_KEY}" $0
    StrCmp $1 "" latency_done
    StrCpy $2 0  ; its instance
    latency_instances:
      EnumRegKey $3 HKLM "${FTDI_KEY}\$1" $2
      StrCmp $3 "" latency_next_device
      ; Only an adapter with a port and a timer above 2 ms (the programs' own threshold).
      ReadRegStr $4 HKLM "${FTDI_KEY}\$1\$3\Device Parameters" "PortName"
      StrCmp $4 "" latency_next_instance
      ClearErrors
      ReadRegDWORD $5 HKLM "${FTDI_KEY}\$1\$3\Device Parameters" "LatencyTimer"
      IfErrors latency_next_instance
      IntCmp $5 2 latency_next_instance latency_next_instance
      WriteRegDWORD HKLM "${FTDI_KEY}\$1\$3\Device Parameters" "LatencyTimer" 1
      DetailPrint "Převodník portu $4: časovač latence $5 ms nastaven na 1 ms."
      IntOp $6 $6 + 1
      latency_next_instance:
      IntOp $2 $2 + 1
      Goto latency_instances
    latency_next_device:
    IntOp $0 $0 + 1
    Goto latency_devices
  latency_done:
  IntCmp $6 0 latency_none
  IfSilent latency_none
  MessageBox MB_OK|MB_ICONINFORMATION "Nové nastavení platí, až převodník odpojíte a znovu připojíte."
  latency_none:
SectionEnd

Function .onInit
  ; /PATH and /LATENCY: the choices of the page, for a silent install.
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/PATH" $1
  IfErrors +2 0
    SectionSetFlags ${PathSection} ${SF_SELECTED}
  ClearErrors
  ${GetOptions} $0 "/LATENCY" $1
  IfErrors +2 0
    SectionSetFlags ${LatencySection} ${SF_SELECTED}
FunctionEnd

!ifndef UNINSTALLER
Section "Uninstall"
  SetShellVarContext all
  Delete "$INSTDIR\zelpull.exe"
  Delete "$INSTDIR\zelpush.exe"
  Delete "$INSTDIR\zelsever.exe"
  Delete "$INSTDIR\Čti mě.txt"
  Delete "$INSTDIR\celkova-zaloha.ico"
  Delete "$INSTDIR\zaloha-oddilu.ico"
  Delete "$INSTDIR\licence\gcc-runtime.txt"
  Delete "$INSTDIR\licence\mingw-w64.txt"
  Delete "$INSTDIR\licence\nlohmann-json.txt"
  RMDir "$INSTDIR\licence"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\ZEL\*.lnk"
  RMDir "$SMPROGRAMS\ZEL"
  ; Only what still names our types: another program may have taken an extension since.
  !macro RemoveExtension extension type
    ReadRegStr $0 HKLM "Software\Classes\${extension}" ""
    StrCmp $0 "${type}" 0 +2
      DeleteRegKey HKLM "Software\Classes\${extension}"
  !macroend
  !insertmacro RemoveExtension ".zel" "ZEL.SectionBackup"
  !insertmacro RemoveExtension ".ze0" "ZEL.CompleteBackup"
  !insertmacro RemoveExtension ".ze1" "ZEL.CompleteBackup"
  !insertmacro RemoveExtension ".ze2" "ZEL.CompleteBackup"
  !insertmacro RemoveExtension ".ze3" "ZEL.CompleteBackup"
  DeleteRegKey HKLM "Software\Classes\ZEL.SectionBackup"
  DeleteRegKey HKLM "Software\Classes\ZEL.CompleteBackup"
  ; The folder off the user's PATH again, only if the installer put it there; the rest of
  ; PATH stays as it is.
  ReadRegDWORD $0 HKLM "${UNINSTALL_KEY}" "OnUserPath"
  StrCmp $0 1 0 path_kept
  ReadRegStr $0 HKCU "${ENVIRONMENT_KEY}" "Path"
  StrLen $1 $0
  IntOp $1 $1 + 3
  IntCmp $1 ${NSIS_MAX_STRLEN} path_kept 0 path_kept
  ${UnStrRep} $0 ";$0;" ";$INSTDIR;" ";"
  StrCpy $0 $0 "" 1  ; the separators added around it
  StrCpy $0 $0 -1
  WriteRegExpandStr HKCU "${ENVIRONMENT_KEY}" "Path" $0
  SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=2000
  path_kept:
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd
!endif
