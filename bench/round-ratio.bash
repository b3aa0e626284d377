# Sourced by the benchmarks that alternate rounds (bench/backup.sh, bench/copy-delete.sh).
# round_ratio DIGITS "OURS TIMES" "REFERENCE TIMES": the median of the rounds' own ratios (of the two
# middle ones, their geometric mean), printed with DIGITS decimals. Each round compares the two under
# the same conditions, and one round in which the machine or its disk stalls does not decide the
# ratio, as it would a mean or a ratio of medians.
round_ratio() {
  paste -d' ' <(tr ' ' '\n' <<<"$2") <(tr ' ' '\n' <<<"$3") |
    awk '$1 > 0 && $2 > 0 { print $1 / $2 }' | sort -g |
    awk -v digits="$1" '{ r[NR] = $1 }
      END { m = !NR ? 0 : (NR % 2) ? r[(NR + 1) / 2] : sqrt(r[NR / 2] * r[NR / 2 + 1]); printf "%.*f", digits, m }'
}
