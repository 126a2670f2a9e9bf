; The Windows installer: the three programs, a short Czech text for Windows users and the
; licences of what they are built with, Start-menu entries, the backups' file types, and an
; uninstaller that leaves nothing behind. makensis -INPUTCHARSET UTF8 -DBIN=... -DSOURCE=...
; -DLICENCES=... -DOUTFILE=... -DVERSION=1.0.0 -DPUBLISHER=... -DCOPYRIGHT=...
; -DICON=zel.ico
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\ZEL"

Name "ZEL"
Caption "Programy pro ZEL"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\ZEL"
RequestExecutionLevel admin
ShowInstDetails show
Icon "${ICON}"
UninstallIcon "${ICON}"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles
LoadLanguageFile "${NSISDIR}\Contrib\Language files\Czech.nlf"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=${LANG_CZECH} "ProductName" "ZEL"
VIAddVersionKey /LANG=${LANG_CZECH} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_CZECH} "LegalCopyright" "${COPYRIGHT}"
VIAddVersionKey /LANG=${LANG_CZECH} "FileDescription" "Instalace programů pro ZEL"
VIAddVersionKey /LANG=${LANG_CZECH} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_CZECH} "ProductVersion" "${VERSION}"

Section "Programy"
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  File "${BIN}\zelpull.exe"
  File "${BIN}\zelpush.exe"
  File "${BIN}\zelsever.exe"
  File "/oname=Čti mě.txt" "${SOURCE}\cti-me.txt"
  SetOutPath "$INSTDIR\licence"
  File "/oname=gcc-runtime.txt" "${LICENCES}\gcc-runtime"
  File "/oname=mingw-w64.txt" "${LICENCES}\mingw-w64"
  File "/oname=nlohmann-json.txt" "${LICENCES}\nlohmann-json"
  WriteUninstaller "$INSTDIR\uninstall.exe"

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
  WriteRegStr HKLM "Software\Classes\ZEL.SectionBackup\shell\open\command" "" '"$INSTDIR\zelpush.exe" /f "%1"'
  WriteRegStr HKLM "Software\Classes\.ze0" "" "ZEL.CompleteBackup"
  WriteRegStr HKLM "Software\Classes\.ze1" "" "ZEL.CompleteBackup"
  WriteRegStr HKLM "Software\Classes\.ze2" "" "ZEL.CompleteBackup"
  WriteRegStr HKLM "Software\Classes\.ze3" "" "ZEL.CompleteBackup"
  WriteRegStr HKLM "Software\Classes\ZEL.CompleteBackup" "" "Celková záloha ZELa"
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

Section "Uninstall"
  SetShellVarContext all
  Delete "$INSTDIR\zelpull.exe"
  Delete "$INSTDIR\zelpush.exe"
  Delete "$INSTDIR\zelsever.exe"
  Delete "$INSTDIR\Čti mě.txt"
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
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd
