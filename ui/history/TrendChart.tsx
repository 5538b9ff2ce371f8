/**
 * The trend as a small bar chart: one slot per date, a bar for each date that has records and
 * nothing at all for one that has none, the target of each day as a step line and the average
 * as a dashed line. It is drawn for the eye; its title and description say what it shows, and
 * the table beside it holds the same figures for anyone who cannot see it.
 */
import { useId } from 'react';
import type { Trend } from '../../nutrition/trends';
import { trendFigureText, trendTitle } from './trendTexts';

const WIDTH = 600;
const HEIGHT = 180;
const TOP = 16;
const BOTTOM = 20;
const PLOT_HEIGHT = HEIGHT - TOP - BOTTOM;

export function TrendChart({ trend }: { trend: Trend }) {
  const titleId = useId();
  const descriptionId = useId();
  const { axis, bars, target, average, description } = drawingOf(trend);

  return (
    <svg
      className="trend-chart"
      viewBox={`0 0 ${WIDTH} ${HEIGHT}`}
      role="img"
      aria-labelledby={titleId}
      aria-describedby={descriptionId}
      preserveAspectRatio="none"
    >
      <title id={titleId}>{trendTitle(trend)}</title>
      <desc id={descriptionId}>{description}</desc>
      <line className="trend-axis" x1={0} x2={WIDTH} y1={axis} y2={axis} />
      <path className={`trend-bars ${trend.macro}`} d={bars} />
      <path className="trend-target" d={target} />
      {average !== null && <line className="trend-average-line" x1={0} x2={WIDTH} y1={average} y2={average} />}
    </svg>
  );
}

interface Drawing {
  axis: number;
  bars: string;
  target: string;
  average: number | null;
  description: string;
}

// A trend is shown again each time its range or figure is chosen again; it is drawn once.
const drawings = new WeakMap<Trend, Drawing>();

function drawingOf(trend: Trend): Drawing {
  const known = drawings.get(trend);
  if (known !== undefined) return known;
  const slot = WIDTH / trend.days.length;
  const barWidth = Math.max(1, slot * 0.7);
  const highest = Math.max(1, ...trend.days.flatMap((day) => [day.value ?? 0, day.target ?? 0]));
  const y = (value: number) => TOP + PLOT_HEIGHT * (1 - Math.max(0, value) / (highest * 1.1));
  const drawing = {
    axis: y(0),
    bars: barsPath(trend, slot, barWidth, y),
    target: stepLine(trend, slot, y),
    average: trend.average === null ? null : y(trend.average),
    description: chartDescription(trend),
  };
  drawings.set(trend, drawing);
  return drawing;
}

/**
 * Every bar as one closed piece of a single path, so that the chart's elements do not grow with
 * the days that have records; a day without one has no piece.
 */
function barsPath(trend: Trend, slot: number, barWidth: number, y: (value: number) => number): string {
  const pieces: string[] = [];
  const base = y(0);
  trend.days.forEach((day, index) => {
    if (day.value === null) return;
    const top = Math.min(base, y(day.value));
    const left = index * slot + (slot - barWidth) / 2;
    pieces.push(`M${left.toFixed(1)},${base.toFixed(1)}V${top.toFixed(1)}H${(left + barWidth).toFixed(1)}V${base.toFixed(1)}Z`);
  });
  return pieces.join('');
}

/** One level across each day's slot, joined to the next day's; broken where no target is known. */
function stepLine(trend: Trend, slot: number, y: (value: number) => number): string {
  const pieces: string[] = [];
  let previous: number | null = null;
  trend.days.forEach((day, index) => {
    if (day.target === null) {
      previous = null;
      return;
    }
    const level = y(day.target).toFixed(1);
    const left = (index * slot).toFixed(1);
    pieces.push(previous === null ? `M${left},${level}` : `L${left},${level}`);
    pieces.push(`L${((index + 1) * slot).toFixed(1)},${level}`);
    previous = day.target;
  });
  return pieces.join(' ');
}

function chartDescription(trend: Trend): string {
  const recorded = `${trend.daysWithRecords} of ${trend.days.length} days have records`;
  if (trend.average === null) return `${recorded}.`;
  let changes = 0;
  let last: number | null = null;
  for (const { target } of trend.days) {
    if (target === null) continue;
    if (last !== null && target !== last) changes += 1;
    last = target;
  }
  const targetText =
    last === null
      ? ''
      : changes === 0
        ? `; the target was ${trendFigureText(trend.macro, last)}`
        : `; the target changed ${changes} time${changes === 1 ? '' : 's'}, to ${trendFigureText(trend.macro, last)} at last`;
  return `${recorded}; their average is ${trendFigureText(trend.macro, trend.average)}${targetText}. The table of figures lists every day.`;
}
