; SPDX-License-Identifier: GPL-2.0-or-later
; The per-user installer: no administrator rights, into %LOCALAPPDATA%\Programs\runvq, a
; Start-menu entry and an uninstaller listed in the user's Apps. /S installs and uninstalls
; without a question. Built by scripts/packaging/package.sh windows with VERSION, STAGE (the
; unpacked zip's folder) and OUTFILE defined.
; A 64-bit installer for 64-bit programs (and so for a system, or a wine, without 32-bit parts).
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\runvq"

Name "runvq ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\runvq"
InstallDirRegKey HKCU "Software\runvq" "InstallDir"
Icon "${STAGE}/../runvq.ico"
UninstallIcon "${STAGE}/../runvq.ico"
VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "runvq"
VIAddVersionKey "FileDescription" "runvq installer"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "GPL-2.0-or-later"

Page license
Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles
LicenseData "${STAGE}/COPYING.txt"

Section "runvq"
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File /r "${STAGE}/*.*"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  WriteRegStr HKCU "Software\runvq" "InstallDir" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "runvq"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "The runvq developers"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\runvq.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ; The shortcut starts in the user's profile folder, which holds no start-up files, so that the
  ; menu uses its per-user folder %APPDATA%\runvq (made from the installed files at first start).
  SetOutPath "$PROFILE"
  CreateDirectory "$SMPROGRAMS\runvq"
  CreateShortCut "$SMPROGRAMS\runvq\runvq.lnk" "$INSTDIR\runvq.exe" "" "$INSTDIR\runvq.exe" 0
SectionEnd

Section "Uninstall"
  SetShellVarContext current
  Delete "$SMPROGRAMS\runvq\runvq.lnk"
  RMDir "$SMPROGRAMS\runvq"
  ; Only what the installer put there; the user's own files in %APPDATA%\runvq stay.
  Delete "$INSTDIR\runvq.exe"
  Delete "$INSTDIR\runvq-record.exe"
  Delete "$INSTDIR\gfxtool.exe"
  Delete "$INSTDIR\paltool.exe"
  Delete "$INSTDIR\logo.gfx"
  Delete "$INSTDIR\Pal1.Pal"
  Delete "$INSTDIR\vq.cfg"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\COPYING.txt"
  RMDir /r "$INSTDIR\licenses"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  DeleteRegKey HKCU "Software\runvq"
SectionEnd
