import { useMemo } from 'react';
import { shortDateText } from '../../nutrition/calendarDates';
import { dateOfDay, hasEntries } from '../../nutrition/dayRecord';
import type { Meal } from '../../nutrition/records';
import { useToday } from './useToday';

/**
 * Today's meals stay until the user resets the day, whatever the calendar says; when they were
 * logged on an earlier date, this line says so and where Reset Day will put them.
 */
export function EarlierDayHint({ meals }: { meals: readonly Meal[] }) {
  const today = useToday();
  // Entries whose ids tell no time count as today's: they never make the line appear.
  const date = useMemo(() => (hasEntries(meals) ? dateOfDay(meals, Date.now()) : null), [meals]);
  if (date === null || date >= today) return null;
  return (
    <p className="earlier-day-hint">
      {`These meals were logged on ${shortDateText(date, today)}. Reset Day saves them to History.`}
    </p>
  );
}
