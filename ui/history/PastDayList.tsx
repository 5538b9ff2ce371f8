import { memo, useEffect, useId, useRef } from 'react';
import { endedText, monthText, shortDateText } from '../../nutrition/calendarDates';
import type { CalendarDate, CalendarMonth } from '../../nutrition/calendarDates';
import { dayTotals, formatAmount, numberText } from '../../nutrition/numberRules';
import type { DiaryView } from '../../state/diary';
import type { PastDay } from '../../state/pastDays';
import { PageLink } from '../shell/PageLink';

interface PastDayListProps {
  view: DiaryView;
  /** How many of the newest months are shown. */
  shownMonths: number;
  today: CalendarDate;
  onShowMore: () => void;
}

/**
 * Past days, newest first, grouped by month; older months come when asked for or scrolled to.
 * Drawn again only when the diary or the months shown change, not with the trends above it.
 */
export const PastDayList = memo(function PastDayList({ view, shownMonths, today, onShowMore }: PastDayListProps) {
  const headingId = useId();
  const months = view.months;
  const next = months?.[shownMonths];
  return (
    <section className="past-days" aria-labelledby={headingId}>
      <h2 id={headingId}>Past days</h2>
      {months === null ? (
        <p className="past-days-message" role="status" aria-busy="true">
          Loading…
        </p>
      ) : months.length === 0 ? (
        <p className="past-days-message" role="status">
          {view.listingFailed
            ? 'The history could not be read.'
            : 'No past days yet. Reset Day keeps each day here.'}
        </p>
      ) : (
        months.slice(0, shownMonths).map((month) => <MonthOfDays key={month} month={month} view={view} today={today} />)
      )}
      {next !== undefined && (
        <ShowMoreButton
          month={next}
          // Months come one by one: the next only once the last one shown has been read.
          armed={months !== null && shownMonths > 0 && isSettled(view, months[shownMonths - 1])}
          onShowMore={onShowMore}
        />
      )}
    </section>
  );
});

function MonthOfDays({ month, view, today }: { month: CalendarMonth; view: DiaryView; today: CalendarDate }) {
  const days = view.days.get(month);
  // A month whose file shows no day (emptied, or holding nothing the page can show) has no heading either.
  if (days?.length === 0) return null;
  return (
    <div className="past-month">
      <h3 className="past-month-title">{monthText(month)}</h3>
      {view.unreadable.has(month) ? (
        <p className="past-days-message" role="status">This month's history file could not be read.</p>
      ) : days === undefined ? (
        <p className="past-days-message" role="status" aria-busy="true">
          Loading…
        </p>
      ) : (
        <ul className="past-day-items">
          {days.map((day) => (
            <PastDayItem key={day.key} day={day} today={today} sharesDate={days.some((other) => other !== day && other.record.date === day.record.date)} />
          ))}
        </ul>
      )}
    </div>
  );
}

// A month read again after a change keeps none of its day objects, but an older month's stay.
const PastDayItem = memo(function PastDayItem({ day, today, sharesDate }: { day: PastDay; today: CalendarDate; sharesDate: boolean }) {
  const { record } = day;
  const totals = dayTotals(record.meals);
  const ended = sharesDate ? endedText(record.endedAt) : null;
  // The spaces between the parts are part of the link's name, as a screen reader reads it.
  return (
    <li className="past-day">
      <PageLink href={day.path} className="past-day-link">
        <span className="past-day-date">
          {shortDateText(record.date, today)}
          {ended !== null && <span className="past-day-ended">{`, ${ended}`}</span>}
        </span>{' '}
        <span className="past-day-calories">{`${numberText(totals.calories)} of ${numberText(record.targets.calories)} kcal`}</span>{' '}
        <span className="past-day-macros">
          <span className="macro protein">{`P: ${formatAmount(totals.protein)}g`}</span>{' '}
          <span className="macro carbs">{`C: ${formatAmount(totals.carbs)}g`}</span>{' '}
          <span className="macro fats">{`F: ${formatAmount(totals.fats)}g`}</span>
        </span>
      </PageLink>
    </li>
  );
});

function isSettled(view: DiaryView, month: CalendarMonth): boolean {
  return view.days.has(month) || view.unreadable.has(month);
}

interface ShowMoreButtonProps {
  month: CalendarMonth;
  /** Whether being scrolled into view asks for the month. */
  armed: boolean;
  onShowMore: () => void;
}

/** Asks for the next older month; once armed, it does so by itself as well when scrolled into view. */
function ShowMoreButton({ month, armed, onShowMore }: ShowMoreButtonProps) {
  const button = useRef<HTMLButtonElement>(null);
  useEffect(() => {
    const element = button.current;
    if (!armed || element === null || typeof IntersectionObserver === 'undefined') return;
    const observer = new IntersectionObserver((seen) => {
      if (seen.some((entry) => entry.isIntersecting)) onShowMore();
    });
    observer.observe(element);
    return () => observer.disconnect();
  }, [month, armed, onShowMore]);
  return (
    <button ref={button} type="button" className="show-more-button" onClick={onShowMore}>
      {`Show ${monthText(month)}`}
    </button>
  );
}
