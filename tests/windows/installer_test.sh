#!/usr/bin/env bash
# The Windows installer under Wine, in a fresh prefix of its own: a silent install for the
# current user asking for the start at log-on, then one for all users not asking. Each time: the
# files, the Start-menu shortcut, the Run key only when asked, the uninstall entry and the
# handlers of telephone links are there, the installed client answers --version and reads the
# link a handler's command gives it, and the silent uninstall (the entry's QuietUninstallString)
# leaves nothing behind but the user's data folder and a link handler another program took over.
#   tests/windows/installer_test.sh <setup.exe> <version x.y.z> <work folder>
set -euo pipefail

if [ $# -ne 3 ]; then
    echo "usage: $0 <setup.exe> <version> <work folder>" >&2
    exit 2
fi
setup=$(realpath "$1")
version=$2
work=$(realpath -m "$3")
repo=$(cd "$(dirname "$0")/../.." && pwd)
prefix="$work/prefix"
product="Kova for Remedy"
uninstall_key="Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$product"
run_key="Software\\Microsoft\\Windows\\CurrentVersion\\Run"
started=$SECONDS

# No menu entries of the real desktop for the prefix's shortcuts.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
wine() { "$repo/scripts/wine-run.sh" "$prefix" "$@"; }
if [ -x /usr/lib/wine/wineserver64 ]; then
    wineserver=/usr/lib/wine/wineserver64
else
    wineserver=wineserver
fi
end_server() { WINEPREFIX="$prefix" "$wineserver" -k 2>/dev/null || true; }
end_server
trap end_server EXIT
rm -rf "$work"
mkdir -p "$work"

failures=0
fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

# A Windows folder of the prefix (a variable's value, say) as a Linux path below drive_c.
unix_path() { realpath -m "$(wine winepath -u "$1" 2>/dev/null | tr -d '\r')"; }
windows_variable() { wine cmd /c echo "%$1%" 2>/dev/null | tr -d '\r'; }
# The value of a registry value, empty when it or its key is not there.
registry_value() {
    { wine reg query "$1" /v "$2" 2>/dev/null || true; } | tr -d '\r' |
        awk -v name="$2" 'index($0, "    " name "    REG_") == 1 {
            rest = substr($0, length(name) + 9)
            sub(/^REG_[A-Z_]+    /, "", rest)
            print rest
        }'
}
registry_key_exists() { wine reg query "$1" >/dev/null 2>&1; }
# A key's default value, empty when it or its key is not there.
registry_default() {
    { wine reg query "$1" /ve 2>/dev/null || true; } | tr -d '\r' |
        sed -n 's/^    ([A-Za-z]*)    REG_[A-Z_]*    //p'
}
link_schemes=(tel callto sip)

# Waits up to 60 s for a command to succeed.
wait_until() {
    local deadline=$((SECONDS + 60))
    until "$@"; do
        [ $SECONDS -lt $deadline ] || return 1
        sleep 0.2
    done
}

# Every file and folder of the prefix's drive C: but Windows' own, relative to it.
drive_relative() { echo "./${1#"$prefix/drive_c/"}"; }
windows_tree() { (cd "$prefix/drive_c" && find . -path ./windows -prune -o -print | sort); }

local_app_data=$(windows_variable LOCALAPPDATA)
app_data=$(unix_path "$(windows_variable APPDATA)")
program_files=$(windows_variable ProgramW6432)
program_data=$(unix_path "$(windows_variable ProgramData)")
data_folder="$app_data/Tarn"
local_programs=$(unix_path "$local_app_data\\Programs")
tree_before=$(windows_tree)

# install_and_uninstall <hive> <Windows install folder> <Start menu folder> <run key expected: 1|0>
#                       <setup's switches...>
install_and_uninstall() {
    local hive=$1 folder=$2 start_menu=$3 with_run=$4
    shift 4
    local unix_folder
    echo "== install for $hive into $folder: /S $*"
    wine "$setup" /S "$@" || fail "the silent install ($*) ended with status $?"
    unix_folder=$(unix_path "$folder")
    local file
    for file in kova4remedy.exe kova4remedy-help.html copyright.txt uninstall.exe; do
        [ -f "$unix_folder/$file" ] || fail "$folder has no $file"
    done
    grep -q "Kova for Remedy developers" "$unix_folder/copyright.txt" ||
        fail "copyright.txt is not the product's copyright text"
    # A shell link keeps its target's full path as plain text too.
    if [ -f "$start_menu/$product.lnk" ]; then
        strings -a "$start_menu/$product.lnk" | grep -qxF "$folder\kova4remedy.exe" ||
            fail "the Start-menu shortcut does not lead to $folder\kova4remedy.exe"
    else
        fail "no Start-menu shortcut in $start_menu"
    fi

    local key="$hive\\$uninstall_key" name expected
    for name in DisplayName DisplayVersion Publisher UninstallString QuietUninstallString; do
        case $name in
            DisplayName) expected=$product ;;
            DisplayVersion) expected=$version ;;
            Publisher) expected="Kova for Remedy developers" ;;
            UninstallString) expected="\"$folder\\uninstall.exe\"" ;;
            QuietUninstallString) expected="\"$folder\\uninstall.exe\" /S" ;;
        esac
        [ "$(registry_value "$key" "$name")" = "$expected" ] ||
            fail "$key $name is '$(registry_value "$key" "$name")', not '$expected'"
    done
    local run_value
    run_value=$(registry_value "$hive\\$run_key" "$product")
    if [ "$with_run" = 1 ]; then
        [ "$run_value" = "\"$folder\\kova4remedy.exe\"" ] ||
            fail "the $hive Run key's value is '$run_value'"
    else
        [ -z "$run_value" ] || fail "the $hive Run key has '$run_value' though not chosen"
    fi

    # Each link scheme starts the program with the link as its one argument.
    local scheme classes command link program answer
    for scheme in "${link_schemes[@]}"; do
        classes="$hive\\Software\\Classes\\$scheme"
        [ "$(registry_default "$classes")" = "URL:$scheme link" ] ||
            fail "$classes is '$(registry_default "$classes")'"
        wine reg query "$classes" /v "URL Protocol" >/dev/null 2>&1 ||
            fail "$classes has no URL Protocol value"
        [ "$(registry_default "$classes\\DefaultIcon")" = "\"$folder\\kova4remedy.exe\",0" ] ||
            fail "$classes's icon is '$(registry_default "$classes\\DefaultIcon")'"
        command=$(registry_default "$classes\\shell\\open\\command")
        [ "$command" = "\"$folder\\kova4remedy.exe\" \"%1\"" ] ||
            fail "$classes's open command is '$command'"
        # Started as the shell starts it: the quoted program, the link in place of "%1". The
        # link holds a space and is refused, so the refusal shows what the program read.
        link="$scheme:abc def"
        program=${command#\"}
        program=${program%%\"*}
        answer=$(wine "$program" "$link" 2>&1 | tr -d '\r') && fail "'$link' was not refused"
        [[ "$answer" == *"Not a telephone number link"*": $link" ]] ||
            fail "the program started for '$link' said '$answer'"
    done

    # The shell itself starts the handler of a link. Wine's classes root shows only the machine's
    # classes, so this is tried for the all-users install; the status is the program's refusal.
    if [ "$hive" = HKLM ]; then
        local status=0
        wine cmd /c start /b /wait "" "tel:abc def" >/dev/null 2>&1 || status=$?
        [ "$status" = 2 ] || fail "the shell's start of a tel: link ended with status $status, not 2"
    fi

    answer=$(wine "$folder\\kova4remedy.exe" --version 2>&1 | tr -d '\r') ||
        fail "the installed kova4remedy.exe --version ended with status $?"
    [[ "$answer" == *"version ${version//./,}"* ]] ||
        fail "the installed kova4remedy.exe --version said '$answer'"

    mkdir -p "$data_folder"
    echo "DialPlacement=1" >"$data_folder/kova4remedy.ini"

    # Another program takes callto: over before the uninstall.
    local other_dialer='"C:\Other\dialer.exe" "%1"'
    wine reg add "$hive\\Software\\Classes\\callto\\shell\\open\\command" /ve /d "$other_dialer" /f \
        >/dev/null 2>&1 || fail "callto: could not be given to another program"

    # The uninstaller copies itself away and returns at once; its copy removes the folder.
    local quiet uninstaller switches
    quiet=$(registry_value "$key" QuietUninstallString)
    uninstaller=${quiet#\"}
    uninstaller=${uninstaller%%\"*}
    read -r -a switches <<<"${quiet#\""$uninstaller"\"}"
    wine "$uninstaller" "${switches[@]}" || fail "the silent uninstall ended with status $?"
    wait_until eval "[ ! -e \"$unix_folder\" ] && ! registry_key_exists \"$key\"" ||
        fail "60 s after the uninstall, $folder or $key is still there"
    [ ! -e "$start_menu/$product.lnk" ] || fail "the uninstall left the Start-menu shortcut"
    [ -z "$(registry_value "$hive\\$run_key" "$product")" ] || fail "the uninstall left the Run key"
    [ -f "$data_folder/kova4remedy.ini" ] || fail "the uninstall removed the user's data folder"
    for scheme in tel sip; do
        ! registry_key_exists "$hive\\Software\\Classes\\$scheme" ||
            fail "the uninstall left the $scheme: handler"
    done
    [ "$(registry_default "$hive\\Software\\Classes\\callto\\shell\\open\\command")" = \
        "$other_dialer" ] || fail "the uninstall removed callto:, which another program had taken"
    wine reg delete "$hive\\Software\\Classes\\callto" /f >/dev/null 2>&1 || true
}

install_and_uninstall HKCU "$local_app_data\\Programs\\$product" \
    "$app_data/Microsoft/Windows/Start Menu/Programs" 1 /StartAtLogon
install_and_uninstall HKLM "$program_files\\$product" \
    "$program_data/Microsoft/Windows/Start Menu/Programs" 0 /AllUsers
[ -z "$(registry_value "HKCU\\$run_key" "$product")" ] ||
    fail "the all-users install not asked for the start at log-on wrote the user's Run key"

# Nothing new in the prefix's drive but the data folder, the per-user program folder's parent
# (Windows' own, shared by every per-user program) and the uninstaller's copy of itself in the
# temporary folder, which it cannot remove while it runs.
temp=$(drive_relative "$(unix_path "$(windows_variable TEMP)")")
left=$(comm -13 <(echo "$tree_before") <(windows_tree) |
    grep -v -x -e "$(drive_relative "$data_folder")\(/.*\)\?" \
        -e "$(drive_relative "$local_programs")" -e "$temp/~nsu[^/]*\.tmp\(/Un\.exe\)\?" || true)
[ -z "$left" ] || fail "left behind: $left"

echo "== $((SECONDS - started)) s"
[ $failures -eq 0 ] || exit 1
echo "passed"
