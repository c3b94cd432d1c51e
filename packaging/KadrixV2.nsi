; The Windows installer: per user, without administrator rights.
; makensis -DVERSION=2.0.0 -DSTAGE=<folder with the files> -DOUTFILE=<setup.exe>
; The stage folder holds KadrixV2.exe, kadrix.exe, README.txt, LICENSE.txt
; and THIRD-PARTY-NOTICES.txt (tools/make-dist puts them there), and
; kadrix-setup-helper.exe, which the installer and the uninstaller run from
; their temporary folder and never install.
;
; Command-line switches besides NSIS's own /S and /D=:
;   /ADDTOPATH        installer: put the install folder on the user's PATH
;                     (the choice on the Components page)
;   /REMOVESETTINGS   uninstaller: also delete the settings file and
;                     last_export.log (the question a non-silent run asks)

!ifndef VERSION | STAGE | OUTFILE
  !error "VERSION, STAGE and OUTFILE must be defined"
!endif

Unicode true
; Wine on the test machines runs 64-bit programs only, and the programs are
; 64-bit anyway.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user

!define PRODUCT "Kadrix v2"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\KadrixV2"
!define APP_KEY "Software\Classes\Applications\KadrixV2.exe"
!define ENVIRONMENT_KEY "Environment"
!define MAIN_WINDOW_CLASS "KadrixV2Window"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
; An update goes where the previous version is.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} setup"
VIAddVersionKey /LANG=1033 "CompanyName" "Kadrix"
VIAddVersionKey /LANG=1033 "LegalCopyright" "MIT License"

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"

Var FinishText
Var OldFolder

!define MUI_ICON "${STAGE}\KadrixV2.ico"
!define MUI_UNICON "${STAGE}\KadrixV2.ico"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC
!define MUI_FINISHPAGE_TITLE "${PRODUCT} is installed"
!define MUI_FINISHPAGE_TEXT "$FinishText"
; Room for the FFmpeg advice above the check box.
!define MUI_FINISHPAGE_TEXT_LARGE
!define MUI_FINISHPAGE_RUN "$INSTDIR\KadrixV2.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Start ${PRODUCT}"

!insertmacro MUI_PAGE_LICENSE "${STAGE}\LICENSE.txt"
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"

; A running copy holds its files open: it is asked to close (the program
; itself asks again when an export is running) and its process is waited for,
; so that its last settings are written before anything is replaced.
!define SYNCHRONIZE 0x00100000
!macro CloseRunningProgram un
Function ${un}CloseRunningProgram
  FindWindow $0 "${MAIN_WINDOW_CLASS}"
  ${If} $0 == 0
    Return
  ${EndIf}
  MessageBox MB_OKCANCEL|MB_ICONINFORMATION "${PRODUCT} is running. Press OK to close it and continue." /SD IDOK IDOK close
  Abort
close:
  System::Call 'user32::GetWindowThreadProcessId(p r0, *i .r2) i'
  System::Call 'kernel32::OpenProcess(i ${SYNCHRONIZE}, i 0, i r2) p .r3'
  SendMessage $0 ${WM_CLOSE} 0 0 /TIMEOUT=5000
  ; A minute: time for the user to answer the program's own question.
  StrCpy $4 1
  ${If} $3 P<> 0
    System::Call 'kernel32::WaitForSingleObject(p r3, i 60000) i .r4'
    System::Call 'kernel32::CloseHandle(p r3)'
  ${EndIf}
  FindWindow $0 "${MAIN_WINDOW_CLASS}"
  ${If} $4 != 0
  ${AndIf} $0 != 0
    MessageBox MB_ICONSTOP "${PRODUCT} did not close. Close it, then run this again." /SD IDOK
    Abort
  ${EndIf}
FunctionEnd
!macroend
!insertmacro CloseRunningProgram ""
!insertmacro CloseRunningProgram "un."

; The user's PATH is changed only by kadrix-setup-helper.exe, which reads and
; writes it whole: NSIS's strings hold 1,024 characters and read a longer
; value as empty, and writing that back would lose the user's PATH. The
; helper adds or removes the one entry and leaves every other character.
; Its exit codes: 0 done, 3 nothing to do, anything else refused (PATH left
; as it was). Run hidden: it is a console program.
!define HELPER "kadrix-setup-helper.exe"
!macro UnpackHelper
  InitPluginsDir
  File "/oname=$PLUGINSDIR\${HELPER}" "${STAGE}\${HELPER}"
!macroend

; $0: the folder; leaves the helper's exit code in $0.
!macro RemovePathEntry un
Function ${un}RemovePathEntry
  nsExec::Exec '"$PLUGINSDIR\${HELPER}" remove-path "$0"'
  Pop $0
  ${If} $0 != 0
  ${AndIf} $0 != 3
    MessageBox MB_ICONEXCLAMATION "Your PATH could not be changed and was left as it was. Remove $1 from it yourself." /SD IDOK
    SetErrorLevel 2
  ${EndIf}
FunctionEnd
!macroend
!insertmacro RemovePathEntry ""
!insertmacro RemovePathEntry "un."

Section "${PRODUCT}" SecProgram
  SectionIn RO
  Call CloseRunningProgram
  !insertmacro UnpackHelper

  ; The PATH entry of an earlier version is taken away here, not by its own
  ; uninstaller, which may be one that rewrote PATH through NSIS's strings;
  ; its record goes with it, so that uninstaller leaves PATH alone. The
  ; entry comes back below when the PATH choice is still made.
  ReadRegStr $1 HKCU "${UNINSTALL_KEY}" "AddedToPath"
  ${If} $1 != ""
    StrCpy $0 $1
    Call RemovePathEntry
    ${If} $0 != 0
    ${AndIf} $0 != 3
      Abort
    ${EndIf}
    DeleteRegValue HKCU "${UNINSTALL_KEY}" "AddedToPath"
  ${EndIf}

  ; An earlier version is removed first, wherever it was, so that an update
  ; leaves one entry and none of the old files. Its uninstaller runs from its
  ; own folder (_?=) and so is waited for; it keeps the settings.
  ReadRegStr $OldFolder HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $OldFolder != ""
  ${AndIf} ${FileExists} "$OldFolder\uninstall.exe"
    ExecWait '"$OldFolder\uninstall.exe" /S _?=$OldFolder'
    Delete "$OldFolder\uninstall.exe"
    RMDir "$OldFolder"
  ${EndIf}

  SetOutPath "$INSTDIR"
  File "${STAGE}\KadrixV2.exe"
  File "${STAGE}\kadrix.exe"
  File "${STAGE}\README.txt"
  File "${STAGE}\LICENSE.txt"
  File "${STAGE}\THIRD-PARTY-NOTICES.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\KadrixV2.exe" "" "$INSTDIR\KadrixV2.exe" 0

  ; "Open with" for the six image types: the per-user application key, which
  ; Explorer lists under Open with for the types it names. No type is made to
  ; open with it. One file per start ("%1"); a second start hands its file to
  ; the running program, which gathers what arrives together into one
  ; sequence.
  WriteRegStr HKCU "${APP_KEY}" "FriendlyAppName" "${PRODUCT}"
  WriteRegStr HKCU "${APP_KEY}\DefaultIcon" "" "$INSTDIR\KadrixV2.exe,0"
  WriteRegStr HKCU "${APP_KEY}\shell\open\command" "" '"$INSTDIR\KadrixV2.exe" "%1"'
  WriteRegStr HKCU "${APP_KEY}\SupportedTypes" ".png" ""
  WriteRegStr HKCU "${APP_KEY}\SupportedTypes" ".jpg" ""
  WriteRegStr HKCU "${APP_KEY}\SupportedTypes" ".jpeg" ""
  WriteRegStr HKCU "${APP_KEY}\SupportedTypes" ".bmp" ""
  WriteRegStr HKCU "${APP_KEY}\SupportedTypes" ".tif" ""
  WriteRegStr HKCU "${APP_KEY}\SupportedTypes" ".tiff" ""
  WriteRegStr HKCU "${APP_KEY}\SupportedTypes" ".exr" ""
  WriteRegStr HKCU "${APP_KEY}\SupportedTypes" ".tga" ""

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Kadrix"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\KadrixV2.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" "$0"

  ; The last page names the FFmpeg the program will run, found by the
  ; program's own search (the helper shares its code): NSIS's SearchPath
  ; would look in this setup's folder first, where the program never looks.
  ; From the install folder, which is the current folder the shortcut gives
  ; the program.
  SetOutPath "$INSTDIR"
  StrCpy $FinishText "${PRODUCT} ${VERSION} is installed in $INSTDIR."
  nsExec::Exec '"$PLUGINSDIR\${HELPER}" find-ffmpeg "$INSTDIR" "$PLUGINSDIR\ffmpeg.txt"'
  Pop $0
  StrCpy $2 ""
  ${If} $0 == 0
    FileOpen $1 "$PLUGINSDIR\ffmpeg.txt" r
    FileReadUTF16LE $1 $2
    FileClose $1
  ${EndIf}
  ${If} $2 == ""
    StrCpy $FinishText "$FinishText$\r$\n$\r$\n${PRODUCT} found no ffmpeg.exe, and it needs FFmpeg to make videos. Install it with winget, Chocolatey or Scoop, or take a build from ffmpeg.org and choose its ffmpeg.exe in Options with $\"Choose FFmpeg…$\"."
  ${Else}
    StrCpy $FinishText "$FinishText$\r$\n$\r$\nIt will use this FFmpeg: $2"
  ${EndIf}
SectionEnd

; The entry is recorded only when this installer put it there: one the user
; added is theirs, and uninstalling leaves it. A PATH the helper cannot
; change is left as it was, the user told and the exit code not 0.
Section /o "Add kadrix.exe to my PATH" SecPath
  nsExec::Exec '"$PLUGINSDIR\${HELPER}" add-path "$INSTDIR"'
  Pop $0
  ${If} $0 == 0
    WriteRegStr HKCU "${UNINSTALL_KEY}" "AddedToPath" "$INSTDIR"
  ${ElseIf} $0 != 3
    MessageBox MB_ICONEXCLAMATION "Your PATH could not be changed and was left as it was. Add $INSTDIR to it yourself." /SD IDOK
    SetErrorLevel 2
  ${EndIf}
SectionEnd

Function .onInit
  SetShellVarContext current
  ; The PATH choice: asked for, or kept from the version installed now.
  ReadRegStr $R2 HKCU "${UNINSTALL_KEY}" "AddedToPath"
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/ADDTOPATH" $R1
  ${IfNot} ${Errors}
  ${OrIf} $R2 != ""
    SectionSetFlags ${SecPath} ${SF_SELECTED}
  ${EndIf}
FunctionEnd

Function un.onInit
  SetShellVarContext current
FunctionEnd

Section "Uninstall"
  Call un.CloseRunningProgram

  ; The PATH entry this installer added, and only that one.
  ReadRegStr $1 HKCU "${UNINSTALL_KEY}" "AddedToPath"
  ${If} $1 != ""
    !insertmacro UnpackHelper
    StrCpy $0 $1
    Call un.RemovePathEntry
  ${EndIf}

  Delete "$INSTDIR\KadrixV2.exe"
  Delete "$INSTDIR\kadrix.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\THIRD-PARTY-NOTICES.txt"
  Delete "$INSTDIR\uninstall.exe"
  ; Only when empty: whatever the user put there stays.
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"

  DeleteRegKey HKCU "${APP_KEY}"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"

  ; The settings and the last export's log are the user's: kept unless asked.
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/REMOVESETTINGS" $R1
  ${If} ${Errors}
    MessageBox MB_YESNO|MB_DEFBUTTON2 "Also delete your ${PRODUCT} settings and the last export's log?" /SD IDNO IDYES remove
    Goto done
  ${EndIf}
remove:
  Delete "$APPDATA\Kadrix\v2_settings.ini"
  Delete "$APPDATA\Kadrix\last_export.log"
  RMDir "$APPDATA\Kadrix"
done:
SectionEnd
