import { useCallback } from 'react';
import { localDateOf, monthOf, shortDateText } from '../../nutrition/calendarDates';
import type { ResetOutcome } from '../../state/AppContext';
import { useDiary } from '../../state/DiaryContext';
import { pastDayPath } from '../../state/pastDays';
import { showStatus } from './statusLine';

/** Says where the day that Reset Day ended went, with a link to it in History. */
export function useTellResetOutcome(): (outcome: ResetOutcome) => void {
  const diary = useDiary();
  return useCallback(
    (outcome: ResetOutcome) => {
      if (outcome.kept === null) {
        showStatus({
          text:
            outcome.reason === 'empty'
              ? 'The day held no entries, so History is as it was.'
              : 'The day could not be saved to History, so it stays today’s.',
        });
        return;
      }
      const { date, endedAt } = outcome.kept;
      // The path numbers the records of one date; the record just kept is found by when it ended.
      const shown = diary.getView().days.get(monthOf(date))?.find((day) => day.record.date === date && day.record.endedAt === endedAt);
      showStatus({
        text: `The day was saved to History as ${shortDateText(date, localDateOf(Date.now()) ?? undefined)}.`,
        link: { text: 'Show it', path: shown?.path ?? pastDayPath(date, 1) },
      });
    },
    [diary],
  );
}
