; Quillion's Windows installer: a per-user install (no administrator) into
; %LOCALAPPDATA%\Programs\Quillion with a Start menu entry, "Open with" for .md and .markdown,
; an optional default for both, and an uninstaller listed in "Apps & features".
; Built by scripts/package-windows.sh:
;   makensis -DVERSION=1.0.0 -DPROGRAM_DIR=<folder of quillion.exe> -DICON=<.ico> -DOUTPUT=<setup.exe> <this>

Unicode true
; A 64-bit installer for a 64-bit program: it runs where the program does, and wine64 alone.
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel user
SetCompressor /SOLID lzma

!ifndef VERSION | PROGRAM_DIR | ICON | OUTPUT
  !error "define VERSION, PROGRAM_DIR, ICON and OUTPUT (scripts/package-windows.sh does)"
!endif

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"

!define PRODUCT "Quillion"
!define PROG_ID "Quillion.Markdown"
!define CLASSES "Software\Classes"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillion"
; The runtime's id in the updater's registry, as the program itself looks it up at start.
!define RUNTIME_CLIENT "Microsoft\EdgeUpdate\Clients\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}"

Name "${PRODUCT}"
OutFile "${OUTPUT}"
InstallDir "$LOCALAPPDATA\Programs\Quillion"
BrandingText "${PRODUCT} ${VERSION}"

; The installer carries the program's own version.
VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=0 "FileDescription" "${PRODUCT} installer"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}.0"
VIAddVersionKey /LANG=0 "CompanyName" "Quillion developers"
VIAddVersionKey /LANG=0 "LegalCopyright" "Copyright (c) Quillion developers"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\quillion.exe"
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"


; The same check the program makes at start: the runtime's version, machine-wide or per user.
Function CheckRuntime
  ReadRegStr $0 HKLM "SOFTWARE\WOW6432Node\${RUNTIME_CLIENT}" "pv"
  ${If} $0 == ""
  ${OrIf} $0 == "0.0.0.0"
    ReadRegStr $0 HKLM "SOFTWARE\${RUNTIME_CLIENT}" "pv"
  ${EndIf}
  ${If} $0 == ""
  ${OrIf} $0 == "0.0.0.0"
    ReadRegStr $0 HKCU "Software\${RUNTIME_CLIENT}" "pv"
  ${EndIf}
  ${If} $0 == ""
  ${OrIf} $0 == "0.0.0.0"
    DetailPrint "The WebView2 runtime is not installed: Quillion offers to install it when it first starts."
    MessageBox MB_OK|MB_ICONINFORMATION "Quillion shows its window through the WebView2 runtime, which is not installed.$\r$\n$\r$\nQuillion offers to download and install it when it first starts." /SD IDOK
  ${Else}
    DetailPrint "WebView2 runtime $0 found"
  ${EndIf}
FunctionEnd

Section "Quillion" SectionProgram
  SectionIn RO
  SetOutPath "$INSTDIR"
  File "${PROGRAM_DIR}\quillion.exe"
  File "${PROGRAM_DIR}\WebView2Loader.dll"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateShortcut "$SMPROGRAMS\Quillion.lnk" "$INSTDIR\quillion.exe" "" "$INSTDIR\quillion.exe" 0

  ; "Open with": the program's file type, offered for both extensions without taking them.
  WriteRegStr HKCU "${CLASSES}\${PROG_ID}" "" "Markdown document"
  WriteRegStr HKCU "${CLASSES}\${PROG_ID}\DefaultIcon" "" '"$INSTDIR\quillion.exe",0'
  WriteRegStr HKCU "${CLASSES}\${PROG_ID}\shell\open\command" "" '"$INSTDIR\quillion.exe" "%1"'
  WriteRegStr HKCU "${CLASSES}\.md\OpenWithProgids" "${PROG_ID}" ""
  WriteRegStr HKCU "${CLASSES}\.markdown\OpenWithProgids" "${PROG_ID}" ""
  WriteRegStr HKCU "${CLASSES}\Applications\quillion.exe" "FriendlyAppName" "Quillion"
  WriteRegStr HKCU "${CLASSES}\Applications\quillion.exe\DefaultIcon" "" '"$INSTDIR\quillion.exe",0'
  WriteRegStr HKCU "${CLASSES}\Applications\quillion.exe\shell\open\command" "" '"$INSTDIR\quillion.exe" "%1"'
  WriteRegStr HKCU "${CLASSES}\Applications\quillion.exe\SupportedTypes" ".md" ""
  WriteRegStr HKCU "${CLASSES}\Applications\quillion.exe\SupportedTypes" ".markdown" ""

  ; "Apps & features".
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Quillion"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Quillion developers"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" '"$INSTDIR\quillion.exe",0'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0

  Call CheckRuntime
  ; Explorer reads file types again.
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

; Makes Quillion an extension's default, keeping the one it had for the uninstaller (not
; Quillion's own, from an install over an earlier one).
!macro TakeDefault extension
  ReadRegStr $0 HKCU "${CLASSES}\${extension}" ""
  ${If} $0 != "${PROG_ID}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "PreviousDefault${extension}" "$0"
  ${EndIf}
  WriteRegStr HKCU "${CLASSES}\${extension}" "" "${PROG_ID}"
!macroend

Section /o "Open .md and .markdown files with Quillion" SectionDefault
  ; The extension's own default, which a user's choice made in Explorer still overrides.
  !insertmacro TakeDefault ".md"
  !insertmacro TakeDefault ".markdown"
SectionEnd

Function .onInit
  ; /DEFAULT on the command line ticks "Open .md and .markdown files with Quillion" for a
  ; silent install, where no page shows the choice.
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/DEFAULT" $1
  ${IfNot} ${Errors}
    SectionSetFlags ${SectionDefault} ${SF_SELECTED}
  ${EndIf}
FunctionEnd

; Gives an extension back the default it had, when Quillion is still its default.
!macro RestoreDefault extension
  ReadRegStr $0 HKCU "${CLASSES}\${extension}" ""
  ${If} $0 == "${PROG_ID}"
    ReadRegStr $1 HKCU "${UNINSTALL_KEY}" "PreviousDefault${extension}"
    ${If} $1 == ""
      DeleteRegValue HKCU "${CLASSES}\${extension}" ""
    ${Else}
      WriteRegStr HKCU "${CLASSES}\${extension}" "" "$1"
    ${EndIf}
  ${EndIf}
  DeleteRegValue HKCU "${CLASSES}\${extension}\OpenWithProgids" "${PROG_ID}"
  DeleteRegKey /ifempty HKCU "${CLASSES}\${extension}\OpenWithProgids"
  DeleteRegKey /ifempty HKCU "${CLASSES}\${extension}"
!macroend

Section "Uninstall"
  !insertmacro RestoreDefault ".md"
  !insertmacro RestoreDefault ".markdown"
  DeleteRegKey HKCU "${CLASSES}\${PROG_ID}"
  DeleteRegKey HKCU "${CLASSES}\Applications\quillion.exe"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"

  Delete "$SMPROGRAMS\Quillion.lnk"
  Delete "$INSTDIR\quillion.exe"
  Delete "$INSTDIR\WebView2Loader.dll"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd
