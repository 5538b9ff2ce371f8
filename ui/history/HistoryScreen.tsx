import '../styles/history.css';
import { useCallback, useEffect, useMemo, useState } from 'react';
import { datesEndingWith, monthOf } from '../../nutrition/calendarDates';
import type { CalendarDate, CalendarMonth } from '../../nutrition/calendarDates';
import { trendOf } from '../../nutrition/trends';
import type { Trend, TrendMacro } from '../../nutrition/trends';
import { useDiary, useDiaryView } from '../../state/DiaryContext';
import { useToday } from '../day/useToday';
import { PastDayList } from './PastDayList';
import { TrendPanel } from './TrendPanel';
import { TREND_RANGES } from './trendTexts';
import type { TrendRange } from './trendTexts';

const LONGEST_RANGE = TREND_RANGES[TREND_RANGES.length - 1];

/**
 * The diary: trends of the last days above the past days, newest first. It reads only the
 * months it shows: those of the chosen range, the newest month of the list and whichever older
 * ones the person scrolls to, and, once it is shown, those of the longest range, so that
 * choosing another range finds its days already read.
 */
export function HistoryScreen() {
  const diary = useDiary();
  const view = useDiaryView();
  const today = useToday();
  const [range, setRange] = useState<TrendRange>(TREND_RANGES[0]);
  const [macro, setMacro] = useState<TrendMacro>('calories');
  const [shownMonths, setShownMonths] = useState(1);

  const rangeMonths = useMemo(() => monthsOf(today, range), [today, range]);
  const listedMonths = view.months;
  useEffect(() => {
    for (const month of rangeMonths) void diary.readMonth(month);
  }, [diary, rangeMonths]);
  useEffect(() => {
    for (const month of listedMonths?.slice(0, shownMonths) ?? []) void diary.readMonth(month);
  }, [diary, listedMonths, shownMonths]);

  const rangeRead = rangeMonths.every((month) => view.days.has(month) || view.unreadable.has(month));
  useEffect(() => {
    if (!rangeRead) return;
    // Once the screen has been painted with what it needs first.
    let timer: ReturnType<typeof setTimeout> | undefined;
    const frame = requestAnimationFrame(() => {
      timer = setTimeout(() => {
        for (const month of monthsOf(today, LONGEST_RANGE)) void diary.readMonth(month);
      });
    });
    return () => {
      cancelAnimationFrame(frame);
      clearTimeout(timer);
    };
  }, [diary, today, rangeRead]);

  // Each trend is worked out once from the months read so far: switching back to a range or a
  // figure shows it again without going through its days anew.
  const knownTrends = useMemo(() => new Map<string, Trend>(), [view.days, today]);
  const trend = useMemo(() => {
    if (!rangeRead) return null;
    const key = `${range} ${macro}`;
    let known = knownTrends.get(key);
    if (known === undefined) {
      const records = rangeMonths.flatMap((month) => view.days.get(month) ?? []).map((day) => day.record);
      known = trendOf(records, macro, today, range);
      knownTrends.set(key, known);
    }
    return known;
  }, [rangeRead, rangeMonths, view.days, knownTrends, macro, today, range]);

  const showMore = useCallback(() => setShownMonths((shown) => shown + 1), []);

  return (
    <div className="history-screen">
      <TrendPanel trend={trend} range={range} macro={macro} today={today} onRange={setRange} onMacro={setMacro} />
      <PastDayList view={view} shownMonths={shownMonths} today={today} onShowMore={showMore} />
    </div>
  );
}

/** The months of the `days` dates that end today, oldest first. */
function monthsOf(today: CalendarDate, days: number): CalendarMonth[] {
  return [...new Set(datesEndingWith(today, days).map(monthOf))];
}
