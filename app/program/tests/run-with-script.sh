#!/usr/bin/env bash
# Runs the program against a local tour database that this script starts (on
# 127.0.0.1, with the demo sessions 48291 and 73015 reserved for the program's
# device), with a controller script, and checks that the program's output
# holds the expected lines in order: each line of EXPECTED is a text that must
# appear in a later output line than the one before it.
# With ROOMSERVER, a local room server listens on a free port, and the demo
# server configurations send the room client there, so a session's room is
# joined at once.
# usage: run-with-script.sh GUEST LOCALDB WORKDIR SCRIPT EXPECTED [ROOMSERVER]
set -euo pipefail
guest=$1 localdb=$2 work=$3 script=$4 expected=$5 roomserver=${6:-}

rm -rf "$work"
mkdir -p "$work/data"
device="$("$guest" --data "$work/data" --print-device-id)"
db="$work/localdb.sqlite"
room_settings=""
room_args=()
if [ -n "$roomserver" ]; then
  mkdir -p "$work/roomserver"
  "$roomserver" --wss-port 0 --udp-port -1 --data "$work/roomserver" --print-ports \
    >"$work/roomserver.out" 2>"$work/roomserver.log" &
  room_pid=$!
  trap 'kill "$room_pid" 2>/dev/null || true; wait "$room_pid" 2>/dev/null || true' EXIT
  for _ in $(seq 1 100); do
    if grep -q "ports wss=" "$work/roomserver.out" 2>/dev/null; then break; fi
    sleep 0.1
  done
  grep -q "ports wss=" "$work/roomserver.out" || { echo "the room server did not start" >&2; cat "$work/roomserver.log" >&2; exit 1; }
  room_port="$(sed -n 's/.*ports wss=\([0-9]*\).*/\1/p' "$work/roomserver.out" | head -1)"
  room_args=(--room-port "$room_port")
  room_settings=",
  \"PhotonClientSettings\": { \"caFile\": \"$work/roomserver/room-server.crt\" }"
fi

"$localdb" --db "$db" --no-serve "${room_args[@]}" --reserve "$device:48291" --reserve "$device:73015" >/dev/null

# The first line the database writes is its address: read it from a pipe.
mkfifo "$work/localdb.out"
"$localdb" --db "$db" --port 0 >"$work/localdb.out" 2>"$work/localdb.log" &
db_pid=$!
trap 'kill "$db_pid" ${room_pid:-} 2>/dev/null || true; wait "$db_pid" ${room_pid:-} 2>/dev/null || true' EXIT
exec 3<"$work/localdb.out"
IFS= read -r -t 30 first <&3 || { echo "the local tour database did not start" >&2; cat "$work/localdb.log" >&2; exit 1; }
rest="$(sed -n 's/.*listening on \(http[^ ]*\).*/\1/p' <<<"$first")"
[ -n "$rest" ] || { echo "unexpected first line: $first" >&2; exit 1; }

cat >"$work/settings.json" <<JSON
{
  "KnackSettings": { "restUrl": "$rest", "applicationId": "local-app" },
  "ConnectivityCheckProviderProfile": { "testURL": "${rest%/v1/}/join" }$room_settings
}
JSON
status=0
CORVANE_KNACK_API_KEY=local-key "$guest" --settings "$work/settings.json" --data "$work/data" \
  --input "$script" --seconds 120 >"$work/output.txt" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
  echo "the program ended with status $status" >&2
  cat "$work/output.txt" >&2
  exit 1
fi

# Each expected text, in order.
if ! awk -v expected="$expected" '
  BEGIN { while ((getline line < expected) > 0) if (line != "") want[n++] = line; i = 0 }
  i < n && index($0, want[i]) { i++ }
  END {
    if (i < n) { printf "missing, in this order after what was found: %s\n", want[i] > "/dev/stderr"; exit 1 }
  }' "$work/output.txt"; then
  cat "$work/output.txt" >&2
  exit 1
fi
ls "$work/data/logs/"corvane-guest-*.log >/dev/null || { echo "no log file in the data folder" >&2; exit 1; }
echo "all $(grep -c . "$expected") expected lines found in order"
