# Shared by the measuring scripts: a scratch directory removed at the end
# (with the virtual X server in $xvfb_pid, when one was started), a clean
# environment, and the CPU ticks of a process from /proc.
work=$(mktemp -d)
xvfb_pid=""
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
unset PC_SET PC_PROFILE
ticks=$(getconf CLK_TCK)

# User plus system time: fields 14 and 15 of /proc/PID/stat (after the command name in brackets).
cpu_ticks() { sed 's/.*) //' "/proc/$1/stat" | awk '{print $12 + $13}'; }

# start_peer DIR ARGS...: $linepeer ARGS... in the background for a case, its
# output in DIR; sets $peer (its process) and $peer_at (where it is, from its
# first line: "127.0.0.1:PORT" or a pseudo-terminal).
start_peer() {
    local dir=$1
    shift
    mkdir -p "$dir"
    "$linepeer" "$@" >"$dir/peer.out" 2>"$dir/peer.err" &
    peer=$!
    peer_at=""
    for _ in $(seq 100); do
        peer_at=$(sed -n '1s/^linepeer: //p' "$dir/peer.out")
        [ -n "$peer_at" ] && return
        sleep 0.05
    done
}
