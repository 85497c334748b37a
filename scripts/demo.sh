#!/usr/bin/env bash
# Shows the client at work: builds the release programs, starts kova-server with a few demo
# calls, runs kova4remedy --headless against it in a temporary home, registers extension 201,
# opens the main window, lets the calls ring, get answered, diverted and hung up (each popped
# into the stand-in desktop client's Case Log form and saved), exits, and prints what the
# client showed, wrote to its diagnostic log and saved in the forms. Then a second run looks
# callers up in entries the stand-in desktop client was seeded with, and a third pops a call
# into kova-webtier's web form in headless Chromium (client type Thin).
# KOVA_DEMO_BUILD names the build folder (default build/release).
set -euo pipefail
cd "$(dirname "$0")/.."

build="${KOVA_DEMO_BUILD:-build/release}"
bound=60  # seconds to wait for any one step

scripts/setup.sh
echo "== building the release programs in $build"
cmake --preset release -B "$build" >/dev/null
cmake --build "$build" --target kova4remedy kova-server kova-webtier >/dev/null

server_bin="$build/tools/kova-server/kova-server"
webtier_bin="$build/tools/kova-webtier/kova-webtier"
client_bin="$build/app/kova4remedy"

tmp="$(mktemp -d "${TMPDIR:-/tmp}/kova-demo-XXXXXX")"
server_pid=""
client_pid=""
webtier_pid=""
cleanup() {
    exec 3>&- || true
    for pid in $client_pid $server_pid $webtier_pid; do
        if kill -0 "$pid" 2>/dev/null; then
            kill "$pid" 2>/dev/null || true
            wait "$pid" 2>/dev/null || true
        fi
    done
    rm -rf "$tmp"
}
trap cleanup EXIT

# Waits until the file holds a line matching the pattern; fails after $bound seconds.
wait_for_line() {
    local file="$1" pattern="$2" waited=0
    until grep -qE "$pattern" "$file" 2>/dev/null; do
        if [ "$waited" -ge $((bound * 10)) ]; then
            echo "demo: gave up waiting for \"$pattern\" in $file" >&2
            return 1
        fi
        sleep 0.1
        waited=$((waited + 1))
    done
}

# Starts kova-server on a free port with a configuration and a call script; its output goes to
# $tmp/<name>.out and .err, its port into $port.
start_server() {
    local name="$1" config="$2" script="$3"
    "$server_bin" --port 0 --config "$config" --script "$script" \
        --no-stdin >"$tmp/$name.out" 2>"$tmp/$name.err" &
    server_pid=$!
    wait_for_line "$tmp/$name.out" '^kova-server listening on '
    port="$(sed -n 's/^kova-server listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$tmp/$name.out")"
}

# The client's settings: kova-server at $port, extension 201, full logging; the argument adds
# lines to [Extn] (CR LF written as \r\n).
write_settings() {
    printf '[Connection]\r\nServer=127.0.0.1\r\nPort=%s\r\n[Extn]\r\nDevice=201\r\n%b[Logging]\r\nLevel=1\r\n' \
        "$port" "${1:-}" >"$tmp/data/Tarn/kova.ini"
}

# Starts kova4remedy --headless with the given options, reading descriptor 3 through a fifo;
# its output goes to $tmp/<name>.out and .err.
start_client() {
    local name="$1"
    shift
    mkfifo "$tmp/$name.in"
    "$client_bin" --headless "$@" <"$tmp/$name.in" >"$tmp/$name.out" 2>"$tmp/$name.err" &
    client_pid=$!
    exec 3>"$tmp/$name.in"
}

# Exit to the client, then TERM to kova-server: their statuses in client_status and
# server_status.
stop_client_and_server() {
    echo "Exit" >&3
    client_status=0
    wait "$client_pid" || client_status=$?
    client_pid=""
    exec 3>&-
    kill -TERM "$server_pid"
    server_status=0
    wait "$server_pid" || server_status=$?
    server_pid=""
}

# The client's diagnostic log without its CRs.
client_log() {
    tr -d '\r' <"$tmp/data/Tarn/kova4remedy.txt"
}

# The calls: once 201 is registered, one is answered and hung up, one is diverted to 202 while
# it rings, one is answered and hung up again.
cat >"$tmp/demo-calls.script" <<'EOF'
expect-registered 201 60000
wait 1000
ring 201 5551234 ticket=INC000123;priority=high
wait 1500
answer last
wait 2000
hangup last
wait 1000
ring 201 5559876 ticket=INC000456;priority=low
wait 1500
divert last 202
wait 1000
ring 201 5550101 ticket=INC000789;priority=medium
wait 1000
answer last
wait 1500
hangup last
wait 500
echo demo calls done
EOF

echo "== starting kova-server"
start_server server tools/kova-server/demo.conf "$tmp/demo-calls.script"
echo "   listening on 127.0.0.1:$port"

# A home of its own: the data folder, settings, per-user values and the lock file.
export XDG_DATA_HOME="$tmp/data" XDG_CONFIG_HOME="$tmp/config" XDG_CONFIG_DIRS="$tmp/common"
export XDG_RUNTIME_DIR="$tmp/run"
mkdir -m 700 -p "$tmp/data/Tarn" "$tmp/run"
write_settings

echo "== starting kova4remedy --headless"
start_client client

wait_for_line "$tmp/server.out" '^client 1 connected'
wait_for_line "$tmp/data/Tarn/kova4remedy.txt" 'Device list received'
echo "Select Extension" >&3
wait_for_line "$tmp/server.out" '^client 1 registered 201$'
echo "Open" >&3
echo "   registered 201; the demo calls are running"
wait_for_line "$tmp/server.out" '^demo calls done$'

stop_client_and_server

echo
echo "== what kova-server saw"
grep -E '^client |^ringing|^answered|^hung up|^diverted' "$tmp/server.out" | sed 's/^/   /'
echo
echo "== kova4remedy's standard error (boxes and dialogs answered)"
sed 's/^/   /' "$tmp/client.err"
echo
echo "== kova4remedy's standard output (the main window, as Open showed it)"
sed 's/^/   /' "$tmp/client.out"
echo
echo "== the interesting lines of kova4remedy.txt (a diverted call logs its call information)"
client_log |
    grep -E 'starting up|version:|Kova Server|Client (connected|registered|unregistered)|Device list received|EventRegistered|EventUnregistered|Creating new call|Deleting call|PostToRemedy begin|EntryID|Pop to|:[0-9]{4} [0-9]+,' |
    grep -v ' Err: ' | cut -c 1-240 | sed 's/^/   /'
echo
echo "== the forms the calls were popped into, as the stand-in desktop client saved them"
echo "   (field ids of the demo configuration: 536870913 this DN, 536870914 call id,"
echo "    536870915 caller id, 536870916 called id, 536870917-19 alert/answer/drop times,"
echo "    536870920 user data, 536870924 digits)"
sed 's/^/   /' "$tmp/data/Tarn/remedy_standin.txt"
first_client_status=$client_status
first_server_status=$server_status

# A second site looks the caller up instead: its configuration asks for "autosearch", and the
# stand-in desktop client starts with one customer's entry. A call from that customer opens
# the entry; a call from an unknown number gets the self-closing notice.
echo
echo "== caller lookup: kova-server and kova4remedy again, with autosearch and a seeded entry"
cat >"$tmp/lookup.conf" <<'CONF'
[devices]
201 = 5001
[CustomSettings]
Entries1 = RemedyServer=remedy1,Form=HPD:Case Log,callerid=536870915,autosearch=1,popformopenmode=1,alertcallerid=1,
[general]
AgentLogin = 0
CONF
cat >"$tmp/seed.txt" <<'SEED'
[HPD:Case Log]
536870915=5550101
536870920=Ann Example: printer on floor 3 jams
SEED
cat >"$tmp/lookup-calls.script" <<'CALLS'
expect-registered 201 60000
wait 500
ring 201 5550101
wait 1500
echo known caller rung
wait 500
hangup last
wait 500
ring 201 5557777
wait 1500
hangup last
wait 500
echo lookup calls done
CALLS
rm -rf "${tmp:?}/data/Tarn/"*
start_server server2 "$tmp/lookup.conf" "$tmp/lookup-calls.script"
write_settings
start_client client2 --remedy-seed "$tmp/seed.txt"
wait_for_line "$tmp/data/Tarn/kova4remedy.txt" 'Device list received'
echo "Select Extension" >&3
wait_for_line "$tmp/server2.out" '^known caller rung$'
echo "remedy show" >&3
wait_for_line "$tmp/server2.out" '^lookup calls done$'
stop_client_and_server
echo "   the call from 5550101 opened the customer's entry (remedy show, while it rang):"
sed 's/^/   /' "$tmp/client2.out"
echo "   the call from 5557777 found nothing (standard error, then the query in the log):"
grep -v 'Extension Selection' "$tmp/client2.err" | sed 's/^/   /'
client_log | grep -E "^[0-9/: ]+'536870915'=" | sed 's/^/   /'

lookup_client_status=$client_status
lookup_server_status=$server_status

# The web pop: the site runs the help desk's web tier (here kova-webtier, which lets in the
# headless client's cancelled login) and the client pops into its form in headless Chromium.
echo
echo "== web pop: kova-webtier, kova-server with a Thin configuration, kova4remedy with Chromium"
"$webtier_bin" --port 0 --config tools/kova-webtier/demo.conf >"$tmp/webtier.out" \
    2>"$tmp/webtier.err" &
webtier_pid=$!
wait_for_line "$tmp/webtier.out" '^kova-webtier listening on '
web_port="$(sed -n 's/^kova-webtier listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$tmp/webtier.out")"
echo "   kova-webtier listening on 127.0.0.1:$web_port"
# The check box group first: the keys of the flags hold its key's text.
cat >"$tmp/thin.conf" <<CONF
[devices]
201 = 5001
[CustomSettings]
Entries2 = tickcheckbox=536870925,RemedyServer=remedy1,Form=HPD:Case Log,WebServer=127.0.0.1:$web_port,Context=arsys,thisdn=536870913,callid=536870914,callerid=536870915,userdata=536870920,popformopenmode=1,alertthisdn=1,alertcallid=1,alertcallerid=1,alertuserdata=1,alertickcheckbox=1,
[general]
AgentLogin = 0
CONF
cat >"$tmp/thin-calls.script" <<'CALLS'
expect-registered 201 60000
wait 500
ring 201 5551234 ticket=INC000123;priority=high
CALLS
rm -rf "${tmp:?}/data/Tarn/"*
start_server server3 "$tmp/thin.conf" "$tmp/thin-calls.script"
write_settings 'ClientType=1\r\n'
start_client client3 --browser-headless
wait_for_line "$tmp/data/Tarn/kova4remedy.txt" 'Device list received'
echo "Select Extension" >&3
wait_for_line "$tmp/webtier.out" '^ticked '
stop_client_and_server
echo "   what the form received, as kova-webtier printed it:"
grep -vE '^kova-webtier listening' "$tmp/webtier.out" | sed 's/^/   /'
kill -TERM "$webtier_pid"
webtier_status=0
wait "$webtier_pid" || webtier_status=$?
webtier_pid=""
echo "   the web pop in kova4remedy.txt:"
client_log |
    grep -E 'ThinEventstage|OnDocumentComplete|entered text|successfully inserted' |
    cut -c 1-200 | sed 's/^/   /'

echo
echo "== kova4remedy ended with $first_client_status, $lookup_client_status and $client_status" \
    "(1 after Exit), kova-server with $first_server_status, $lookup_server_status and" \
    "$server_status, kova-webtier with $webtier_status"
[ "$first_client_status" -eq 1 ] && [ "$first_server_status" -eq 0 ] &&
    [ "$lookup_client_status" -eq 1 ] && [ "$lookup_server_status" -eq 0 ] &&
    [ "$client_status" -eq 1 ] && [ "$server_status" -eq 0 ] && [ "$webtier_status" -eq 0 ]
