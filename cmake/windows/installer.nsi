; The Windows installer of Kova for Remedy (makensis; cmake/windows_installer.cmake passes the
; defines below). It installs for the current user (default) or, with /AllUsers, for every user
; of the machine, which needs an administrator's elevated rights.
;   setup.exe [/S] [/AllUsers] [/StartAtLogon] [/D=<folder>]
; /S installs without a window; /StartAtLogon adds the start at log-on, as ticking its section
; does (it is left out otherwise). The program becomes the handler of tel:, callto: and sip:
; links. The uninstaller removes what was installed (a link handler only while it still starts
; this program) and leaves the user's data folder (%APPDATA%\Tarn) alone.
;
; Defines: VERSION (x.y.z), PUBLISHER, PROGRAM (kova4remedy.exe), HELP_PAGE, LICENCE, OUTFILE.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
; An all-users install asks for an elevated prompt itself; a per-user one needs no rights.
RequestExecutionLevel user
ManifestDPIAware true

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include Sections.nsh

!define PRODUCT "Kova for Remedy"
!define PROGRAM_NAME "kova4remedy.exe"
!define UNINSTALLER "uninstall.exe"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
!define ERROR_ELEVATION_REQUIRED 740

Name "${PRODUCT}"
OutFile "${OUTFILE}"
; Set in .onInit from the chosen scope, unless /D= gave one.
InstallDir ""
BrandingText "${PRODUCT} ${VERSION}"
VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright 2026-2027 ${PUBLISHER}"

Var AllUsers  ; 1 for the all-users program folder, HKLM (SHCTX) and the common Start menu

; A link scheme's class key (SHCTX: the per-user or the machine's classes), whose open command
; hands the link to the program as one argument.
!macro WriteLinkHandler scheme
  WriteRegStr SHCTX "Software\Classes\${scheme}" "" "URL:${scheme} link"
  WriteRegStr SHCTX "Software\Classes\${scheme}" "URL Protocol" ""
  WriteRegStr SHCTX "Software\Classes\${scheme}\DefaultIcon" "" '"$INSTDIR\${PROGRAM_NAME}",0'
  WriteRegStr SHCTX "Software\Classes\${scheme}\shell\open\command" "" \
      '"$INSTDIR\${PROGRAM_NAME}" "%1"'
!macroend

; Removed only while it still starts this program: another one may have taken the scheme since.
!macro RemoveLinkHandler scheme
  ReadRegStr $0 SHCTX "Software\Classes\${scheme}\shell\open\command" ""
  ${If} $0 == '"$INSTDIR\${PROGRAM_NAME}" "%1"'
    DeleteRegKey SHCTX "Software\Classes\${scheme}"
  ${EndIf}
!macroend

!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_LICENSE "${LICENCE}"
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\${PROGRAM_NAME}"
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\kova4remedy-help.html"
!define MUI_FINISHPAGE_SHOWREADME_TEXT "Show the help page"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Section "${PRODUCT}" SectionProgram
  SectionIn RO
  ; Installed again without the start at log-on, an earlier one's goes.
  DeleteRegValue SHCTX "${RUN_KEY}" "${PRODUCT}"
  SetOutPath "$INSTDIR"
  File "/oname=${PROGRAM_NAME}" "${PROGRAM}"
  File "/oname=kova4remedy-help.html" "${HELP_PAGE}"
  File "/oname=copyright.txt" "${LICENCE}"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"

  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\${PROGRAM_NAME}" "" \
      "$INSTDIR\${PROGRAM_NAME}" 0 SW_SHOWNORMAL "" "${PRODUCT}"

  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${PROGRAM_NAME}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" \
      '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" \
      '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1

  !insertmacro WriteLinkHandler tel
  !insertmacro WriteLinkHandler callto
  !insertmacro WriteLinkHandler sip
SectionEnd

; Not ticked: the program it starts would open at every log-on, which an agent chooses.
Section /o "Start at log-on" SectionStartAtLogon
  WriteRegStr SHCTX "${RUN_KEY}" "${PRODUCT}" '"$INSTDIR\${PROGRAM_NAME}"'
SectionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SectionProgram} \
      "The client, its help page and its licence, a Start-menu shortcut, an uninstaller, and \
      the client as the handler of tel:, callto: and sip: links."
  !insertmacro MUI_DESCRIPTION_TEXT ${SectionStartAtLogon} \
      "Starts ${PRODUCT} when you log on (for every user, when installed for all users)."
!insertmacro MUI_FUNCTION_DESCRIPTION_END

; After the sections, whose ids it uses.
Function .onInit
  StrCpy $AllUsers 0
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/AllUsers" $1
  ${IfNot} ${Errors}
    StrCpy $AllUsers 1
  ${EndIf}
  ClearErrors
  ${GetOptions} $0 "/StartAtLogon" $1
  ${IfNot} ${Errors}
    SectionSetFlags ${SectionStartAtLogon} ${SF_SELECTED}
  ${EndIf}

  ${If} $AllUsers == 1
    UserInfo::GetAccountType
    Pop $1
    ${If} $1 != "Admin"
      IfSilent +2
        MessageBox MB_ICONSTOP "Installing ${PRODUCT} for all users needs an administrator: \
            run the setup again from an elevated prompt."
      SetErrorLevel ${ERROR_ELEVATION_REQUIRED}
      Quit
    ${EndIf}
    SetShellVarContext all
    ${If} $INSTDIR == ""
      StrCpy $INSTDIR "$PROGRAMFILES64\${PRODUCT}"
    ${EndIf}
  ${Else}
    SetShellVarContext current
    ${If} $INSTDIR == ""
      StrCpy $INSTDIR "$LOCALAPPDATA\Programs\${PRODUCT}"
    ${EndIf}
  ${EndIf}
FunctionEnd

; The uninstaller's scope is the one its folder was installed with: all users when the
; machine's uninstall entry names this folder.
Function un.onInit
  StrCpy $AllUsers 0
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 == $INSTDIR
    ReadRegStr $1 HKCU "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $1 != $INSTDIR
      StrCpy $AllUsers 1
    ${EndIf}
  ${EndIf}
  ${If} $AllUsers == 1
    UserInfo::GetAccountType
    Pop $1
    ${If} $1 != "Admin"
      IfSilent +2
        MessageBox MB_ICONSTOP "${PRODUCT} was installed for all users: removing it needs an \
            administrator. Run the uninstaller again from an elevated prompt."
      SetErrorLevel ${ERROR_ELEVATION_REQUIRED}
      Quit
    ${EndIf}
    SetShellVarContext all
  ${Else}
    SetShellVarContext current
  ${EndIf}
FunctionEnd

; Only the files installed go: the user's data folder is elsewhere (%APPDATA%\Tarn) and anything
; else put into the install folder keeps it.
Section "Uninstall"
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  Delete "$INSTDIR\${PROGRAM_NAME}"
  Delete "$INSTDIR\kova4remedy-help.html"
  Delete "$INSTDIR\copyright.txt"
  Delete "$INSTDIR\${UNINSTALLER}"
  RMDir "$INSTDIR"
  DeleteRegValue SHCTX "${RUN_KEY}" "${PRODUCT}"
  !insertmacro RemoveLinkHandler tel
  !insertmacro RemoveLinkHandler callto
  !insertmacro RemoveLinkHandler sip
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
SectionEnd
