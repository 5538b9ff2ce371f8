import { useEffect, useState } from 'react';
import { localDateOf } from '../../nutrition/calendarDates';
import type { CalendarDate } from '../../nutrition/calendarDates';

/** Today's local date, followed across midnight while the screen is shown. */
export function useToday(): CalendarDate {
  const [today, setToday] = useState(todayNow);
  useEffect(() => {
    const now = new Date();
    const nextMidnight = new Date(now.getFullYear(), now.getMonth(), now.getDate() + 1).getTime();
    // A little past midnight, so that the date read then is the new one.
    const timer = setTimeout(() => setToday(todayNow()), nextMidnight - now.getTime() + 50);
    return () => clearTimeout(timer);
  }, [today]);
  return today;
}

function todayNow(): CalendarDate {
  return localDateOf(Date.now()) ?? '1970-01-01';
}
