import { useState, type FormEvent } from 'react';
import type { MealEntry } from '../../nutrition/records';
import { QUICK_ADD_NAME, newQuickAddEntryId } from '../../nutrition/records';
import { logsSomething, makeQuickAddEntry, quickAddAmounts } from '../../nutrition/numberRules';
import { NumberField } from '../forms/NumberField';
import { ModalFrame } from './ModalFrame';
import '../styles/editor.css';
import '../styles/responsive.css';

export interface QuickAddDialogProps {
  mealName: string;
  /** The ids of the day's entries, which the new entry's id must not repeat. */
  takenEntryIds: ReadonlySet<string>;
  onAddEntry: (entry: MealEntry) => void;
  onClose: () => void;
}

type AmountField = 'calories' | 'protein' | 'carbs' | 'fats';
type Amounts = Record<AmountField, number>;

const NO_AMOUNTS: Amounts = { calories: 0, protein: 0, carbs: 0, fats: 0 };

const MACRO_FIELDS: readonly { name: Exclude<AmountField, 'calories'>; label: string }[] = [
  { name: 'protein', label: 'Protein (g)' },
  { name: 'carbs', label: 'Carbs (g)' },
  { name: 'fats', label: 'Fats (g)' },
];

/**
 * Logs a portion by its calories and macros alone, without a food of the database: the entry is
 * one serving under the name typed. Mounted only while open, so every opening starts empty.
 */
export function QuickAddDialog({ mealName, takenEntryIds, onAddEntry, onClose }: QuickAddDialogProps) {
  const [name, setName] = useState('');
  const [amounts, setAmounts] = useState<Amounts>(NO_AMOUNTS);
  const canAdd = logsSomething(quickAddAmounts(amounts));

  const setAmount = (field: AmountField, value: number) => setAmounts((previous) => ({ ...previous, [field]: value }));

  const submit = (event: FormEvent<HTMLFormElement>) => {
    event.preventDefault();
    if (!canAdd) return;
    onAddEntry(makeQuickAddEntry({ name, ...amounts }, newQuickAddEntryId(takenEntryIds)));
    onClose();
  };

  const amountField = (field: AmountField, label: string) => (
    <div className="form-group" key={field}>
      <label htmlFor={`quick-add-${field}`}>{label}</label>
      <NumberField
        id={`quick-add-${field}`}
        value={amounts[field]}
        zero="empty"
        onValueChange={(value) => setAmount(field, value)}
      />
    </div>
  );

  return (
    <ModalFrame title={`Quick Add to ${mealName}`} onClose={onClose} closesOnEscape={true}>
      <form onSubmit={submit}>
        <div className="form-group">
          <label htmlFor="quick-add-name">Name</label>
          <input
            type="text"
            id="quick-add-name"
            name="quick-add-name"
            autoComplete="off"
            placeholder={QUICK_ADD_NAME}
            value={name}
            onChange={(event) => setName(event.currentTarget.value)}
          />
        </div>
        {amountField('calories', 'Calories (kcal)')}
        <div className="form-row">{MACRO_FIELDS.map((field) => amountField(field.name, field.label))}</div>
        <div className="form-actions">
          <button type="button" onClick={onClose}>
            Cancel
          </button>
          <button type="submit" disabled={!canAdd}>
            Add
          </button>
        </div>
      </form>
    </ModalFrame>
  );
}
