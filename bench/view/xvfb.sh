# Sourced by the view benchmarks: start_xvfb starts a virtual X server on a
# display it picks itself (-displayfd), waits until it answers, and exports
# DISPLAY and xvfb_pid (the caller ends the server).
start_xvfb() {
    local fifo
    fifo=$(mktemp -u)
    mkfifo "$fifo"
    Xvfb -displayfd 9 -screen 0 1280x1024x24 -nolisten tcp 9>"$fifo" >/dev/null 2>&1 &
    xvfb_pid=$!
    local number
    if ! read -r -t 10 number <"$fifo" || [ -z "$number" ]; then
        rm -f "$fifo"
        echo "Xvfb did not start" >&2
        exit 2
    fi
    rm -f "$fifo"
    export DISPLAY=:$number
}
