import { useId, useState } from 'react';
import { shortDateText } from '../../nutrition/calendarDates';
import type { CalendarDate } from '../../nutrition/calendarDates';
import type { Trend, TrendMacro } from '../../nutrition/trends';
import { TrendChart } from './TrendChart';
import { TREND_MACROS, TREND_RANGES, macroName, trendFigureText, trendTitle } from './trendTexts';
import type { TrendRange } from './trendTexts';

interface TrendPanelProps {
  /** Null while the months of the range are being read. */
  trend: Trend | null;
  range: TrendRange;
  macro: TrendMacro;
  today: CalendarDate;
  onRange: (range: TrendRange) => void;
  onMacro: (macro: TrendMacro) => void;
}

/** The trends above the list of past days: the choices, the chart, the average and the table. */
export function TrendPanel({ trend, range, macro, today, onRange, onMacro }: TrendPanelProps) {
  const headingId = useId();
  return (
    <section className="trends" aria-labelledby={headingId}>
      <div className="trends-header">
        <h2 id={headingId}>Trends</h2>
        <div className="trend-choices">
          <div className="segmented" role="group" aria-label="Days shown">
            {TREND_RANGES.map((days) => (
              <button key={days} type="button" aria-pressed={days === range} onClick={() => onRange(days)}>
                {`${days} days`}
              </button>
            ))}
          </div>
          <div className="segmented" role="group" aria-label="Figure shown">
            {TREND_MACROS.map(({ key, name }) => (
              <button key={key} type="button" aria-pressed={key === macro} onClick={() => onMacro(key)}>
                {name}
              </button>
            ))}
          </div>
        </div>
      </div>
      {trend === null ? (
        <p className="trend-loading" aria-busy="true">
          Loading the days of this range…
        </p>
      ) : (
        <>
          <TrendChart trend={trend} today={today} />
          <p className="trend-average">{averageText(trend)}</p>
          <TrendFigures trend={trend} today={today} />
        </>
      )}
    </section>
  );
}

function averageText(trend: Trend): string {
  if (trend.average === null) return `No records in the last ${trend.days.length} days.`;
  const days = `${trend.daysWithRecords} of ${trend.days.length} days`;
  return `Average ${trendFigureText(trend.macro, trend.average)} over the ${days} that have records; days without a record are gaps.`;
}

/**
 * The figures as a table under a disclosure. Its rows are built only while it is open: closed,
 * they are neither shown nor reachable, and building ninety of them on every change of range
 * would only delay the chart's next frame.
 */
function TrendFigures({ trend, today }: { trend: Trend; today: CalendarDate }) {
  const [open, setOpen] = useState(false);
  return (
    <details className="trend-figures" onToggle={(event) => setOpen(event.currentTarget.open)}>
      <summary>The figures as a table</summary>
      {open && <TrendTable trend={trend} today={today} />}
    </details>
  );
}

function TrendTable({ trend, today }: { trend: Trend; today: CalendarDate }) {
  return (
    <table className="trend-table">
      <caption>{trendTitle(trend)}</caption>
      <thead>
        <tr>
          <th scope="col">Date</th>
          <th scope="col">{macroName(trend.macro)}</th>
          <th scope="col">Target</th>
        </tr>
      </thead>
      <tbody>
        {trend.days.map((day) => (
          <tr key={day.date} className={day.value === null ? 'no-record' : undefined}>
            <th scope="row">{shortDateText(day.date, today)}</th>
            <td>{day.value === null ? 'No record' : trendFigureText(trend.macro, day.value)}</td>
            <td>{day.target === null ? '—' : trendFigureText(trend.macro, day.target)}</td>
          </tr>
        ))}
      </tbody>
    </table>
  );
}
