#!/bin/bash
# Drives one battle relay with more rooms than one relay-load process can hold sockets for (one
# socket per player; a process may open at most 20,000 descriptors): several relay-load processes,
# each with its own range of room keys and its own seed, started together. Prints each process's
# summary line, then one summed line. Process i sends from 127.0.0.(i + 1): the ephemeral ports of
# one loopback address (net.ipv4.ip_local_port_range, about 28,000) cannot hold every player's socket.
#
#   relay-load-many.sh --bin build/bin/relay-load --rooms-per-process 1000 --processes 4 \
#       --cpus 0-7 -- --port 40000 --players 10 --relay-pid PID
#
# Options after `--` go to every process; --relay-pid and --probes go to the first only (its CPU
# figure and round trips stand for the run; socket drops are the relay's, the same in every line).
set -euo pipefail

bin=build/bin/relay-load
perProcess=1000
processes=2
cpus=
while [[ $# -gt 0 ]]; do
    case "$1" in
        --bin) bin=$2; shift 2 ;;
        --rooms-per-process) perProcess=$2; shift 2 ;;
        --processes) processes=$2; shift 2 ;;
        --cpus) cpus=$2; shift 2 ;;
        --) shift; break ;;
        *) echo "relay-load-many: unknown option $1" >&2; exit 2 ;;
    esac
done
[[ "$perProcess" =~ ^[0-9]+$ && "$processes" =~ ^[0-9]+$ ]] && ((processes >= 1 && processes <= 254)) || { echo "relay-load-many: --processes (1 to 254) and --rooms-per-process must be numbers" >&2; exit 2; }

# Split the shared options: --relay-pid and --probes belong to the first process only.
shared=() firstOnly=()
while [[ $# -gt 0 ]]; do
    case "$1" in
        --relay-pid|--probes) firstOnly+=("$1" "$2"); shift 2 ;;
        *) shared+=("$1"); shift ;;
    esac
done

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
pids=()
for ((i = 0; i < processes; ++i)); do
    extra=(--probes 0)
    ((i == 0)) && extra=("${firstOnly[@]}")
    cmd=("$bin" "${shared[@]}" "${extra[@]}" --rooms "$perProcess" --first-room $((1 + i * perProcess)) --seed $((1 + i))
         --source 127.0.0.$((1 + i)))
    [[ -n "$cpus" ]] && cmd=(taskset -c "$cpus" "${cmd[@]}")
    "${cmd[@]}" > "$out/$i.out" 2> "$out/$i.err" &
    pids+=($!)
done
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
for ((i = 0; i < processes; ++i)); do
    cat "$out/$i.err" >&2
    tail -n 1 "$out/$i.out"
done
# Sums of counts, the room-weighted mean of the received share, the largest lateness, the first
# process's CPU, drops and round trips.
for ((i = 0; i < processes; ++i)); do tail -n 1 "$out/$i.out"; done | awk '
    { for (f = 1; f <= NF; ++f) { split($f, kv, "="); v[NR, kv[1]] = kv[2]; if (NR == 1) keys[++n] = kv[1] } }
    END {
        for (r = 1; r <= NR; ++r) {
            rooms += v[r, "rooms"]; running += v[r, "running"]; over += v[r, "over"]
            missed += v[r, "frames_missed"]; got += v[r, "frame_datagrams"] * v[r, "rooms"]; errors += v[r, "send_errors"]
            if (v[r, "lateness_p50_ms"] > p50) p50 = v[r, "lateness_p50_ms"]
            if (v[r, "lateness_p99_ms"] > p99) p99 = v[r, "lateness_p99_ms"]
            if (v[r, "lateness_max_ms"] > worst) worst = v[r, "lateness_max_ms"]
        }
        printf "total rooms=%d running=%d over=%d relay_cpu=%s socket_drops_per_s=%s frame_datagrams=%.4f frames_missed=%d ", \
            rooms, running, over, v[1, "relay_cpu"], v[1, "socket_drops_per_s"], rooms ? got / rooms : 0, missed
        printf "lateness_p50_ms_max=%s lateness_p99_ms_max=%s lateness_max_ms=%s rtt_p99_over_echo_ms=%s probes_lost=%s send_errors=%d\n", \
            p50, p99, worst, v[1, "rtt_p99_over_echo_ms"], v[1, "probes_lost"], errors
    }'
exit $status
