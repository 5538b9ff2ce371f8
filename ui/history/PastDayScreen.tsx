import '../styles/history.css';
import { useEffect, useMemo, useState } from 'react';
import { endedText, longDateText, monthOf, monthText } from '../../nutrition/calendarDates';
import type { CalendarDate } from '../../nutrition/calendarDates';
import { copiesToLogAgain, todaysMealIndexFor } from '../../nutrition/logAgain';
import { SaveAsRecipeButton } from '../recipes/SaveAsRecipeButton';
import { dayTotals } from '../../nutrition/numberRules';
import type { Meal, MealEntry } from '../../nutrition/records';
import { useAppContext } from '../../state/AppContext';
import { useDiary, useDiaryView } from '../../state/DiaryContext';
import { pastDayPath } from '../../state/pastDays';
import type { PastDay } from '../../state/pastDays';
import { DaySummary, EntryRows, MealTotalsRow } from '../day/DayParts';
import { foodOfEntry } from '../../nutrition/portions';
import { ConfirmRemovalDialog } from '../dialogs/ConfirmRemovalDialog';
import { EditAmountDialog } from '../dialogs/EditAmountDialog';
import { navigateTo } from '../shell/navigation';
import { PageLink } from '../shell/PageLink';
import { showStatus } from '../status/statusLine';
import { offerUndo } from '../status/undoableRemovals';

interface PastDayScreenProps {
  date: CalendarDate;
  /** Which record of the date, from 1, in the order they ended. */
  ordinal: number;
}

/** One past day in the look of the home screen, read against its own targets. */
export function PastDayScreen({ date, ordinal }: PastDayScreenProps) {
  const diary = useDiary();
  const view = useDiaryView();
  const month = monthOf(date);
  useEffect(() => {
    void diary.readMonth(month);
  }, [diary, month]);

  const path = pastDayPath(date, ordinal);
  const days = view.days.get(month);
  const day = days?.find((candidate) => candidate.path === path);

  let message: string | null = null;
  if (view.unreadable.has(month)) message = `The history file of ${monthText(month)} could not be read.`;
  else if (days === undefined) message = 'Loading…';
  else if (day === undefined) message = `History keeps no ${ordinal === 1 ? 'day' : `record ${ordinal}`} of ${longDateText(date)}.`;

  return (
    <div className="past-day-screen">
      <PageLink href="/history" className="back-link">
        ← History
      </PageLink>
      {day === undefined ? (
        <p className="past-days-message" role="status" aria-busy={days === undefined}>
          {message}
        </p>
      ) : (
        <PastDayView day={day} sharesDate={days!.some((other) => other !== day && other.record.date === date)} />
      )}
    </div>
  );
}

type Removal = { kind: 'entry'; mealIndex: number; entryIndex: number; entry: MealEntry } | { kind: 'day' };

function PastDayView({ day, sharesDate }: { day: PastDay; sharesDate: boolean }) {
  const diary = useDiary();
  const { addFoodToMeal, meals: todaysMeals, foods } = useAppContext();
  const { record } = day;
  const totals = useMemo(() => dayTotals(record.meals), [record.meals]);
  const [removal, setRemoval] = useState<Removal | null>(null);
  const [editing, setEditing] = useState<{ mealIndex: number; entryIndex: number } | null>(null);
  const editedEntry = editing === null ? undefined : record.meals[editing.mealIndex]?.foods[editing.entryIndex];

  const logAgain = (mealName: string, entries: readonly MealEntry[]) => {
    const mealIndex = todaysMealIndexFor(mealName);
    // Added in one go: today's meals change once and are saved once.
    for (const copy of copiesToLogAgain(entries, Date.now())) addFoodToMeal(mealIndex, copy);
    const target = todaysMeals[mealIndex]?.name ?? mealName;
    showStatus({
      text:
        entries.length === 1
          ? `${entries[0].name} logged again in today's ${target}.`
          : `${entries.length} entries logged again in today's ${target}.`,
    });
  };

  const confirmRemoval = () => {
    if (removal === null) return;
    if (removal.kind === 'entry') {
      const taken = diary.takeEntry(day, removal.mealIndex, removal.entryIndex);
      if (taken !== null) offerUndo([removal.entry.name], taken.putBack);
      setRemoval(null);
    } else {
      void diary.deleteDay(day);
      navigateTo('/history');
    }
  };

  const ended = sharesDate ? endedText(record.endedAt) : null;
  return (
    <>
      <DaySummary
        heading={ended === null ? longDateText(record.date) : `${longDateText(record.date)}, ${ended}`}
        totals={totals}
        targets={record.targets}
      />
      <div className="meals-container">
        <h2>Meals</h2>
        {record.meals.map((meal, mealIndex) => (
          <PastMealCard
            key={mealIndex}
            meal={meal}
            onLogAgain={logAgain}
            onRemove={(entryIndex) => setRemoval({ kind: 'entry', mealIndex, entryIndex, entry: meal.foods[entryIndex] })}
            onEdit={(entryIndex) => setEditing({ mealIndex, entryIndex })}
          />
        ))}
      </div>
      <button type="button" className="delete-day-button" onClick={() => setRemoval({ kind: 'day' })}>
        Delete Day
      </button>
      {editing !== null && editedEntry !== undefined && (
        <EditAmountDialog
          entry={editedEntry}
          food={foodOfEntry(editedEntry, foods)}
          // Written to the day's month file, as a removal is; the day's totals follow at once.
          onSave={(entry) => void diary.changeEntry(day, editing.mealIndex, editing.entryIndex, entry)}
          onClose={() => setEditing(null)}
        />
      )}
      {removal !== null && (
        <ConfirmRemovalDialog
          title={removal.kind === 'day' ? 'Delete Day' : 'Remove Entry'}
          question={
            removal.kind === 'day'
              ? `Are you sure you want to delete ${longDateText(record.date)} from History?`
              : `Are you sure you want to remove ${removal.entry.name} from ${longDateText(record.date)}?`
          }
          confirmText={removal.kind === 'day' ? 'Delete' : 'Remove'}
          onConfirm={confirmRemoval}
          onClose={() => setRemoval(null)}
          // The removed entry's mark is gone with it; the way back is always there.
          fallbackFocus={() => document.querySelector<HTMLElement>('.past-day-screen .back-link')}
        />
      )}
    </>
  );
}

interface PastMealCardProps {
  meal: Meal;
  onLogAgain: (mealName: string, entries: readonly MealEntry[]) => void;
  onRemove: (entryIndex: number) => void;
  onEdit: (entryIndex: number) => void;
}

function PastMealCard({ meal, onLogAgain, onRemove, onEdit }: PastMealCardProps) {
  return (
    <div className="meal-card">
      <h3 className="meal-title">{meal.name}</h3>
      {meal.foods.length === 0 ? (
        <p className="no-foods">Nothing logged</p>
      ) : (
        <>
          <div className="food-items-list">
            {meal.foods.map((entry, entryIndex) => (
              <EntryRows
                // Two entries may share an id, so the position keys them.
                key={entryIndex}
                entry={entry}
                onEditAmount={() => onEdit(entryIndex)}
                action={
                  <button className="remove-food-button" aria-label={`Remove ${entry.name} from this day`} onClick={() => onRemove(entryIndex)}>
                    {'\u00d7'}
                  </button>
                }
                secondRowEnd={
                  <button type="button" className="log-again-button" aria-label={`Log again: ${entry.name}`} onClick={() => onLogAgain(meal.name, [entry])}>
                    Log again
                  </button>
                }
              />
            ))}
            <MealTotalsRow meal={meal} />
          </div>
          <button type="button" className="log-again-meal-button" aria-label={`Log again: ${meal.name}`} onClick={() => onLogAgain(meal.name, meal.foods)}>
            Log again
          </button>
          <SaveAsRecipeButton meal={meal} />
        </>
      )}
    </div>
  );
}
