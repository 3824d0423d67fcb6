; Installs Morvane for the current user, without administrator rights. CMakeLists.txt beside this file defines
; PROGRAM, VERSION, ICON and OUTPUT.
;
;   /S       installs without a window
;   /UPDATE  starts Morvane afterwards, and reports a failure even with /S

Target amd64-unicode
RequestExecutionLevel user
ManifestDPIAware true
SetCompressor lzma

!include FileFunc.nsh
!include LogicLib.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Morvane"
!define EXECUTABLE "$INSTDIR\morvane.exe"
!define WAITING_EXECUTABLE "$INSTDIR\morvane.new"
!define UNINSTALLER "$INSTDIR\uninstall.exe"
!define SHORTCUT "$SMPROGRAMS\Morvane.lnk"
!define MOVEFILE_REPLACE_EXISTING 1
!define MOVEFILE_WRITE_THROUGH 8
; Where the program looks for the web view's runtime that Edge's updater installs, for the machine or for the user.
!define WEBVIEW2_KEY "SOFTWARE\Microsoft\EdgeUpdate\ClientState\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}"
!define WEBVIEW2_LIBRARY "EBWebView\x64\EmbeddedBrowserWebView.dll"
!define WEBVIEW2_PAGE "https://developer.microsoft.com/microsoft-edge/webview2/"
!define WEBVIEW2_MISSING "Morvane needs the Microsoft Edge WebView2 runtime, which this PC does not have. You can get it from Microsoft's WebView2 download page:"
; Half a minute in all.
!define ATTEMPTS 150
!define PAUSE_MS 200

Name "Morvane"
BrandingText "Morvane ${VERSION}"
Icon "${ICON}"
UninstallIcon "${ICON}"
OutFile "${OUTPUT}"
InstallDir "$LOCALAPPDATA\Programs\Morvane"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" InstallLocation
AllowSkipFiles off

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Var IsUpdate
Var HasWebView

; Sets HasWebView to yes when the registry under ROOT names a folder that holds the runtime.
!macro FindWebView ROOT
  ReadRegStr $0 ${ROOT} "${WEBVIEW2_KEY}" EBWebView
  ${If} $0 != ""
  ${AndIf} ${FileExists} "$0\${WEBVIEW2_LIBRARY}"
    StrCpy $HasWebView yes
  ${EndIf}
!macroend

; Without the runtime the program ends as soon as it starts, and from the Start menu nobody sees why.
Function CheckWebView
  SetRegView 32
  !insertmacro FindWebView HKLM
  !insertmacro FindWebView HKCU
  SetRegView lastused
  ${If} $HasWebView != yes
    MessageBox MB_OK|MB_ICONINFORMATION "${WEBVIEW2_MISSING}$\n$\n${WEBVIEW2_PAGE}$\n$\nThe installation goes on."
  ${EndIf}
FunctionEnd

Function .onInit
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 /UPDATE $1
  ${IfNot} ${Errors}
    StrCpy $IsUpdate yes
  ${EndIf}
  ; An update, and whoever else installs silently, is shown nothing.
  ${IfNot} ${Silent}
    Call CheckWebView
  ${EndIf}
FunctionEnd

; The new program takes the old one's name in one step, so there is always a whole one. Windows refuses that step
; while the old program runs, which after an update's start it does for a moment longer.
Function ReplaceExecutable
  StrCpy $2 "${WAITING_EXECUTABLE}"
  StrCpy $3 "${EXECUTABLE}"
  ${For} $1 1 ${ATTEMPTS}
    System::Call 'kernel32::MoveFileExW(w r2, w r3, i ${MOVEFILE_REPLACE_EXISTING}|${MOVEFILE_WRITE_THROUGH}) i .r0'
    ${If} $0 <> 0
      Return
    ${EndIf}
    Sleep ${PAUSE_MS}
  ${Next}
  Abort "Morvane is still running. Close it and install again."
FunctionEnd

Section "Morvane"
  SetOutPath "$INSTDIR"
  ClearErrors
  File "/oname=${WAITING_EXECUTABLE}" "${PROGRAM}"
  WriteUninstaller "${UNINSTALLER}"
  ${If} ${Errors}
    Abort "The files could not be written."
  ${EndIf}
  Call ReplaceExecutable

  CreateShortcut "${SHORTCUT}" "${EXECUTABLE}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" DisplayName "Morvane"
  WriteRegStr HKCU "${UNINSTALL_KEY}" DisplayVersion "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" DisplayIcon "${EXECUTABLE}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" Publisher "Talbrook"
  WriteRegStr HKCU "${UNINSTALL_KEY}" InstallLocation "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" UninstallString '"${UNINSTALLER}"'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" NoModify 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" NoRepair 1
SectionEnd

Function .onInstSuccess
  ${If} $IsUpdate == yes
    Exec '"${EXECUTABLE}"'
  ${EndIf}
FunctionEnd

Function .onInstFailed
  Delete "${WAITING_EXECUTABLE}"
  ; The application that started the update has ended, so nobody else is left to say so.
  ${If} $IsUpdate == yes
    MessageBox MB_OK|MB_ICONEXCLAMATION "The update could not be installed. Close all windows of Morvane, start it and try again."
  ${EndIf}
FunctionEnd

; Removes what was installed, by name. The user's statistics, and anything else in the folder, stay.
Section Uninstall
  Delete "${EXECUTABLE}"
  ${If} ${FileExists} "${EXECUTABLE}"
    Abort "Morvane is still running. Close it and uninstall again."
  ${EndIf}
  Delete "${SHORTCUT}"
  Delete "${UNINSTALLER}"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
