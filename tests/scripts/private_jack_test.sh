#!/usr/bin/env bash
# The test scripts' JACK start check, against stand-ins for jackd and jack_lsp: a server that
# runs, a name that another server holds, a server that cannot start, one that exits right after
# answering. Needs no JACK.
set -uo pipefail
helper=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/up"
export FAKE_JACK_UP="$work/up"

# jackd -n NAME ...: "runs" while NAME's mark exists. FAKE_JACKD_FAIL lists names that cannot
# start; FAKE_JACKD_QUIT lists names that answer once and then exit.
cat >"$work/bin/jackd" <<'EOF'
#!/usr/bin/env bash
while [ $# -gt 0 ]; do [ "$1" = -n ] && name=$2; shift; done
case " ${FAKE_JACKD_FAIL:-} " in *" $name "*) echo "jackd: cannot start server '$name': too many servers"; exit 1 ;; esac
trap 'rm -f "$FAKE_JACK_UP/$name"; exit 0' TERM
echo "jackd: server '$name' running"
touch "$FAKE_JACK_UP/$name"
case " ${FAKE_JACKD_QUIT:-} " in *" $name "*) sleep 0.05; exit 1 ;; esac
while :; do sleep 0.05; done
EOF
cat >"$work/bin/jack_lsp" <<'EOF'
#!/usr/bin/env bash
[ "$1" = -s ] && [ -e "$FAKE_JACK_UP/$2" ]
EOF
chmod +x "$work/bin/jackd" "$work/bin/jack_lsp"
export PATH="$work/bin:$PATH"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Runs one start in a subshell; prints "rc server JACK_DEFAULT_SERVER alive-after-start stopped".
start() {
  (
    . "$helper"
    start_private_jack "$1" kr-x "$work/jackd.log" 2>"$work/stderr"
    rc=$?
    alive=no; private_jack_alive && alive=yes
    stop_private_jack
    stopped=yes; [ -e "$FAKE_JACK_UP/$jack_server" ] && [ -n "$jack_server" ] && stopped=no
    echo "$rc ${jack_server:--} ${JACK_DEFAULT_SERVER:--} $alive $stopped"
  )
}

expect() {  # name, what start printed, what it should print, text the messages must hold
  [ "$2" = "$3" ] || fail "$1: got '$2', want '$3'"
  if [ -n "${4:-}" ] && ! grep -q -- "$4" "$work/stderr"; then
    fail "$1: messages lack '$4':"; cat "$work/stderr"
  fi
}

unset JACK_DEFAULT_SERVER
expect "given name starts" "$(start kr-mine)" "0 kr-mine kr-mine yes yes"

touch "$FAKE_JACK_UP/kr-mine"   # another server holds the name
expect "held name retried with a suffix" "$(start kr-mine)" "0 kr-mine-2 kr-mine-2 yes yes" \
  "already runs under the name 'kr-mine'"
rm -f "$FAKE_JACK_UP/kr-mine"

out=$(FAKE_JACKD_FAIL="kr-mine kr-mine-2" start kr-mine)
expect "neither name starts" "$out" "1 - - no yes" "too many servers"
grep -q "kr-mine-2.*did not start either" "$work/stderr" || fail "no final word: $(cat "$work/stderr")"
[ "$(grep -c "too many servers" "$work/stderr")" -eq 2 ] || fail "both servers' logs are not shown"

out=$(FAKE_JACKD_QUIT="kr-mine" start kr-mine)
expect "a server that quits after answering is not taken" "$out" "0 kr-mine-2 kr-mine-2 yes yes" "exited"
rm -f "$FAKE_JACK_UP/kr-mine"

out=$(FAKE_JACKD_FAIL="kr-x-$$" start "")
case "$out" in
  "0 kr-x-$$-"*) ;;
  *) fail "no name given: got '$out'" ;;
esac

expect "too long a name" "$(start kr-a-server-name-of-24ch)" "1 - - no yes" "too long"

[ "$failures" -eq 0 ] && echo "all cases passed"
exit $((failures > 0))
