# Sourced by scripts/test and scripts/test-tsan: a private JACK dummy server for the MIDI tests,
# checked to run before any test relies on it.
#
#   start_private_jack GIVEN_NAME PREFIX LOG
#       Starts the server GIVEN_NAME, or PREFIX-<pid> when none is given; when it does not run
#       (the name is held by another server, or too many servers run), tries once more under a
#       new name: GIVEN_NAME-2, or a fresh PREFIX name. Logs go to LOG (and LOG.retry). On
#       success sets jack_pid, jack_server and jack_server_log and exports JACK_DEFAULT_SERVER;
#       otherwise prints the logs and returns 1.
#   private_jack_alive    true while the server started here still runs
#   stop_private_jack     stops it; call once the tests, its clients, have gone
#
# The server's process id is kept in the file KNOBRIG_JACK_PIDFILE (exported): a test that stops
# the server and starts it again under the same name writes the new one there.

jack_pid=""
jack_server=""
jack_server_log=""
# A pid file named by the environment belongs to the server of the run that called us.
unset KNOBRIG_JACK_PIDFILE

# Ask without ever starting a server: a client's default would start one of its own.
jack_answers() { JACK_NO_START_SERVER=1 jack_lsp -s "$1" >/dev/null 2>&1; }

# The server now running under our name: the one started here, or its successor from a test.
current_jack_pid() {
  local pid=""
  [ -n "${KNOBRIG_JACK_PIDFILE:-}" ] && [ -s "$KNOBRIG_JACK_PIDFILE" ] && pid=$(cat "$KNOBRIG_JACK_PIDFILE")
  echo "${pid:-$jack_pid}"
}

private_jack_alive() {
  local pid
  pid=$(current_jack_pid)
  [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null && ! grep -q '^State:.*Z' "/proc/$pid/status" 2>/dev/null
}

stop_private_jack() {
  [ -n "$jack_pid" ] || return 0
  local pid
  pid=$(current_jack_pid)
  kill "$pid" 2>/dev/null
  [ "$pid" = "$jack_pid" ] && wait "$jack_pid" 2>/dev/null
  # A successor is no child of ours: wait until it has gone.
  local i
  for i in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if [ "$pid" != "$jack_pid" ]; then kill "$jack_pid" 2>/dev/null; wait "$jack_pid" 2>/dev/null; fi
  [ -n "${KNOBRIG_JACK_PIDFILE:-}" ] && rm -f "$KNOBRIG_JACK_PIDFILE"
  jack_pid=""
}

# One attempt under one name: true once the process started here runs and answers.
try_private_jack() {
  local name=$1 log=$2
  : >"$log"
  # jack_lsp -s aborts on server names of 24 characters or more.
  if [ ${#name} -ge 24 ]; then
    echo "the server name '$name' is too long: JACK's tools take at most 23 characters" >>"$log"
    return 1
  fi
  # Answered before it is started: another server holds the name, and the tests would use it.
  if jack_answers "$name"; then
    echo "another JACK server already runs under the name '$name'" >>"$log"
    return 1
  fi
  # A 21 ms cycle: the clients' threads are not real-time here, and a client that misses its
  # cycle under the load of the parallel tests loses that cycle's MIDI.
  JACK_NO_AUDIO_RESERVATION=1 jackd --no-realtime -n "$name" -d dummy -r 48000 -p 1024 >>"$log" 2>&1 &
  jack_pid=$!
  export KNOBRIG_JACK_PIDFILE="$log.pid"
  echo "$jack_pid" >"$KNOBRIG_JACK_PIDFILE"
  # A client that asks a server still setting itself up may abort, so keep asking for a while.
  local i
  for i in $(seq 1 100); do
    private_jack_alive || break
    if jack_answers "$name"; then
      # A server that finds its name taken exits at once: make sure the answer was this one's.
      sleep 0.3
      if private_jack_alive; then
        jack_server=$name
        jack_server_log=$log
        export JACK_DEFAULT_SERVER=$name
        return 0
      fi
      break
    fi
    sleep 0.2
  done
  if private_jack_alive; then
    echo "(the server did not answer within 20 seconds)" >>"$log"
  else
    wait "$jack_pid" 2>/dev/null
    echo "(the server exited with status $?)" >>"$log"
  fi
  stop_private_jack
  return 1
}

print_jack_log() {
  echo "--- JACK server log $1:" >&2
  cat "$1" >&2
  echo "---" >&2
}

start_private_jack() {
  local given=$1 prefix=$2 log=$3
  local name=${given:-$prefix-$$}
  local retry_name=${given:+$given-2}
  retry_name=${retry_name:-$prefix-$$-$RANDOM}
  if try_private_jack "$name" "$log"; then return 0; fi
  echo "The JACK server '$name' did not start; trying once more as '$retry_name'." >&2
  print_jack_log "$log"
  if try_private_jack "$retry_name" "$log.retry"; then return 0; fi
  echo "The JACK server '$retry_name' did not start either: the MIDI tests cannot run." >&2
  print_jack_log "$log.retry"
  return 1
}
