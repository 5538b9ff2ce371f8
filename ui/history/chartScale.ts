/**
 * The value axis of the trends chart: three or four round values from 0 (steps of 1, 2, 2.5 or
 * 5 times a power of ten) whose last is at or above every figure drawn, so that the chart's
 * height means the same for every range and the axis can be read at a glance.
 */
export function roundTicks(highest: number): number[] {
  const top = Number.isFinite(highest) && highest > 0 ? highest : 1;
  const magnitude = 10 ** Math.floor(Math.log10(top / 3));
  const step = [1, 2, 2.5, 5, 10].map((factor) => factor * magnitude).find((candidate) => candidate * 3 >= top)!;
  const intervals = Math.ceil(top / step - 1e-9);
  return Array.from({ length: intervals + 1 }, (_, index) => Number((index * step).toPrecision(12)));
}

/** The positions (from 0) of the dates that begin a week (Mondays) among `dates`. */
export function weekStarts(dates: readonly string[]): number[] {
  return dates.flatMap((date, index) => (new Date(`${date}T00:00:00Z`).getUTCDay() === 1 ? [index] : []));
}
