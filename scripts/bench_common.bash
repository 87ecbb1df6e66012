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
