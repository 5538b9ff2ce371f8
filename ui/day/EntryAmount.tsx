/**
 * What an entry's rows add to the quantity: the portion it was logged in ("2 × slice", beside
 * "56 g"), and the control that opens the change of its amount.
 */
import type { MealEntry } from '../../nutrition/records';
import { entryPortionText } from '../../nutrition/portions';

export function EntryPortion({ entry }: { entry: MealEntry }) {
  const text = entryPortionText(entry);
  return text === null ? null : <div className="food-portion">{text}</div>;
}

export function EditAmountButton({ entry, onEdit }: { entry: MealEntry; onEdit: () => void }) {
  return (
    <button type="button" className="edit-amount-button" aria-label={`Edit amount: ${entry.name}`} title="Edit amount" onClick={onEdit}>
      {'\u270e'}
    </button>
  );
}
