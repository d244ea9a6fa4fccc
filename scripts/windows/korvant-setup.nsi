; The setup program of KORVANT for Windows, built by scripts/package-windows with makensis:
;   makensis -DSTAGE=DIR -DOUTFILE=FILE -DVERSION=X.Y.Z -DFILES=LIST.nsh -DUNFILES=LIST.nsh
; STAGE holds the program as installed; FILES and UNFILES, written by the script from it, put
; each file in place and take exactly those files away again. The user's seasons in
; Documents\KORVANT and the settings in %APPDATA%\KORVANT are never touched.
; A 64-bit setup for the 64-bit program (it also runs where Wine has no 32-bit part).
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include "MUI2.nsh"

Name "KORVANT ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\KORVANT"
InstallDirRegKey HKLM "Software\KORVANT" "InstallDir"
BrandingText "KORVANT ${VERSION}"
VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1031 "ProductName" "KORVANT"
VIAddVersionKey /LANG=1031 "FileDescription" "KORVANT Setup"
VIAddVersionKey /LANG=1031 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1031 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1031 "LegalCopyright" "KORVANT"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\KORVANT"
!define MUI_ICON "${STAGE}\korvant.ico"
!define MUI_UNICON "${STAGE}\korvant.ico"
!define MUI_ABORTWARNING

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\korvant.exe"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "German"

Section "KORVANT"
  SetOutPath "$INSTDIR"
  !include "${FILES}"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  SetShellVarContext all
  CreateDirectory "$SMPROGRAMS\KORVANT"
  CreateShortcut "$SMPROGRAMS\KORVANT\KORVANT.lnk" "$INSTDIR\korvant.exe" "" "$INSTDIR\korvant.exe" 0

  WriteRegStr HKLM "Software\KORVANT" "InstallDir" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "KORVANT"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\korvant.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Only what the setup put there goes: a folder is removed only when it is empty then.
Section "Uninstall"
  !include "${UNFILES}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"

  SetShellVarContext all
  Delete "$SMPROGRAMS\KORVANT\KORVANT.lnk"
  RMDir "$SMPROGRAMS\KORVANT"

  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  DeleteRegKey HKLM "Software\KORVANT"
SectionEnd
