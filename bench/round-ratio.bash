# Sourced by the benchmarks (bench/*.sh).
# size_label N: a tree's size as the result names carry it (50000 -> 50k, 1234 -> 1234).
size_label() {
  if (($1 >= 1000 && $1 % 1000 == 0)); then echo "$(($1 / 1000))k"; else echo "$1"; fi
}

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
