# Timing helpers the benchmark scripts share; sourced, not run. They read $runs.

median_of() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

median_seconds() {  # median wall time of "$@" over $runs runs
  local times=()
  for ((i = 0; i < runs; i++)); do
    local start end
    start=$(date +%s.%N)
    "$@" > /dev/null
    end=$(date +%s.%N)
    times+=("$(echo "$end - $start" | bc -l)")
  done
  median_of "${times[@]}"
}
