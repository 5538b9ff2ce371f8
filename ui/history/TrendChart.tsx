/**
 * The trend as a small bar chart: one slot per date, a bar for each date that has records and
 * nothing at all for one that has none, the target of each day as a step line and the average
 * as a dashed line, over a value axis of round figures, with the range's first and last date
 * (and a mark at each week's start on the longer ranges) and a legend of the two lines.
 *
 * Each date's slot carries its date and figures as its name and as a tooltip under the pointer
 * or the focus: the chart takes one stop of Tab, and the arrow keys (Home, End) go from date to
 * date. The table beside it holds the same figures for anyone who prefers to read them.
 */
import { useId, useState } from 'react';
import type { KeyboardEvent } from 'react';
import { formatAmount, numberText } from '../../nutrition/numberRules';
import { shortDateText } from '../../nutrition/calendarDates';
import type { CalendarDate } from '../../nutrition/calendarDates';
import type { Trend, TrendMacro } from '../../nutrition/trends';
import { roundTicks, weekStarts } from './chartScale';
import { trendFigureText, trendTitle } from './trendTexts';

const WIDTH = 600;
const HEIGHT = 180;
const TOP = 10;
const BOTTOM = 6;
const PLOT_HEIGHT = HEIGHT - TOP - BOTTOM;

function axisText(macro: TrendMacro, value: number): string {
  return macro === 'calories' ? numberText(value) : `${formatAmount(value)}g`;
}

export function TrendChart({ trend, today }: { trend: Trend; today: CalendarDate }) {
  const titleId = useId();
  const descriptionId = useId();
  const drawing = drawingOf(trend);
  const { axis, bars, target, average, description, ticks, weeks, slot } = drawing;
  const count = trend.days.length;
  const lastRecorded = trend.days.map((day) => day.value !== null).lastIndexOf(true);
  const [focusIndex, setFocusIndex] = useState<number | null>(null);
  const [pointed, setPointed] = useState<number | null>(null);
  const [focused, setFocused] = useState<number | null>(null);
  // The one slot that Tab reaches: where the arrows left it, else the last day with a record.
  const tabStop = focusIndex !== null && focusIndex < count ? focusIndex : lastRecorded >= 0 ? lastRecorded : count - 1;
  const shown = pointed ?? focused;

  const slotText = (index: number) => {
    const day = trend.days[index];
    const figure = day.value === null ? 'no record' : trendFigureText(trend.macro, day.value);
    const goal = day.target === null ? '' : `, target ${trendFigureText(trend.macro, day.target)}`;
    return `${shortDateText(day.date, today)}: ${figure}${goal}`;
  };

  const onKeyDown = (event: KeyboardEvent<SVGSVGElement>) => {
    if (focused === null) return;
    const next =
      event.key === 'ArrowRight'
        ? Math.min(count - 1, focused + 1)
        : event.key === 'ArrowLeft'
          ? Math.max(0, focused - 1)
          : event.key === 'Home'
            ? 0
            : event.key === 'End'
              ? count - 1
              : null;
    if (next === null) return;
    event.preventDefault();
    setFocusIndex(next);
    event.currentTarget.querySelectorAll<SVGElement>('.trend-slot')[next]?.focus();
  };

  const tipAt = shown === null ? 0 : ((shown + 0.5) / count) * 100;
  return (
    <div className="trend-chart-box">
      <div className="trend-plot">
        <div className="trend-values" aria-hidden="true">
          {ticks.map((tick) => (
            <span key={tick.value} style={{ top: `${(tick.y / HEIGHT) * 100}%` }}>
              {axisText(trend.macro, tick.value)}
            </span>
          ))}
        </div>
        <div className="trend-canvas">
          <svg
            className="trend-chart"
            viewBox={`0 0 ${WIDTH} ${HEIGHT}`}
            role="group"
            aria-labelledby={titleId}
            aria-describedby={descriptionId}
            preserveAspectRatio="none"
            onKeyDown={onKeyDown}
          >
            <title id={titleId}>{trendTitle(trend)}</title>
            <desc id={descriptionId}>{description}</desc>
            {ticks.map((tick) => (
              <line key={tick.value} className="trend-grid" x1={0} x2={WIDTH} y1={tick.y} y2={tick.y} />
            ))}
            <line className="trend-axis" x1={0} x2={WIDTH} y1={axis} y2={axis} />
            {weeks.map((index) => (
              <line key={index} className="trend-week" x1={index * slot} x2={index * slot} y1={axis} y2={axis + 5} />
            ))}
            <path className={`trend-bars ${trend.macro}`} d={bars} />
            <path className="trend-target" d={target} />
            {average !== null && <line className="trend-average-line" x1={0} x2={WIDTH} y1={average} y2={average} />}
            {trend.days.map((day, index) => (
              <rect
                key={day.date}
                className={index === shown ? 'trend-slot shown' : 'trend-slot'}
                x={index * slot}
                y={0}
                width={slot}
                height={HEIGHT}
                role="img"
                aria-label={slotText(index)}
                tabIndex={index === tabStop ? 0 : -1}
                onPointerEnter={() => setPointed(index)}
                onPointerLeave={() => setPointed((current) => (current === index ? null : current))}
                onFocus={() => {
                  setFocused(index);
                  setFocusIndex(index);
                }}
                onBlur={() => setFocused((current) => (current === index ? null : current))}
              />
            ))}
          </svg>
          {shown !== null && (
            <div
              className="trend-tip"
              aria-hidden="true"
              style={{ left: `${tipAt}%`, transform: `translateX(${tipAt < 15 ? 0 : tipAt > 85 ? -100 : -50}%)` }}
            >
              {slotText(shown)}
            </div>
          )}
        </div>
      </div>
      <div className="trend-dates" aria-hidden="true">
        <span>{shortDateText(trend.days[0].date, today)}</span>
        <span>{shortDateText(trend.days[count - 1].date, today)}</span>
      </div>
      <ul className="trend-legend">
        <li>
          <span className="trend-key target" aria-hidden="true" />
          Target
        </li>
        {trend.average !== null && (
          <li>
            <span className="trend-key average" aria-hidden="true" />
            {`Average ${trendFigureText(trend.macro, trend.average)}`}
          </li>
        )}
      </ul>
    </div>
  );
}

interface Drawing {
  axis: number;
  bars: string;
  target: string;
  average: number | null;
  description: string;
  ticks: { value: number; y: number }[];
  /** The slots that begin a week, on the ranges long enough to want them. */
  weeks: number[];
  slot: number;
}

// A trend is shown again each time its range or figure is chosen again; it is drawn once.
const drawings = new WeakMap<Trend, Drawing>();

function drawingOf(trend: Trend): Drawing {
  const known = drawings.get(trend);
  if (known !== undefined) return known;
  const slot = WIDTH / trend.days.length;
  const barWidth = Math.max(1, slot * 0.7);
  const values = roundTicks(Math.max(0, ...trend.days.flatMap((day) => [day.value ?? 0, day.target ?? 0])));
  const highest = values.at(-1)!;
  const y = (value: number) => TOP + PLOT_HEIGHT * (1 - Math.max(0, value) / highest);
  const drawing = {
    axis: y(0),
    bars: barsPath(trend, slot, barWidth, y),
    target: stepLine(trend, slot, y),
    average: trend.average === null ? null : y(trend.average),
    description: chartDescription(trend),
    ticks: values.map((value) => ({ value, y: y(value) })),
    weeks: trend.days.length > 7 ? weekStarts(trend.days.map((day) => day.date)) : [],
    slot,
  };
  drawings.set(trend, drawing);
  return drawing;
}

/**
 * Every bar as one closed piece of a single path, so that the bars do not grow the chart's
 * elements with the days that have records; a day without one has no piece.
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

/**
 * One level across each day's slot, joined to the next day's, through the days without a record
 * (a target stays until it changes). The days of the range before its first record, whose target
 * the figures leave unknown, are drawn at the first one known, so the line spans the range.
 */
function stepLine(trend: Trend, slot: number, y: (value: number) => number): string {
  const first = trend.days.find((day) => day.target !== null)?.target ?? null;
  if (first === null) return '';
  const pieces: string[] = [];
  let current = first;
  trend.days.forEach((day, index) => {
    if (day.target !== null) current = day.target;
    const level = y(current).toFixed(1);
    const left = (index * slot).toFixed(1);
    pieces.push(index === 0 ? `M${left},${level}` : `L${left},${level}`);
    pieces.push(`L${((index + 1) * slot).toFixed(1)},${level}`);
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
  return `${recorded}; their average is ${trendFigureText(trend.macro, trend.average)}${targetText}. The arrow keys go from day to day; the table of figures lists every day.`;
}
