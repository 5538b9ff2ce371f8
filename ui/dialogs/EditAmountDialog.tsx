import { useId, useState, type FormEvent } from 'react';
import type { Food, MealEntry } from '../../nutrition/records';
import { changeEntryAmount, entryAmount, entryAmountUnit, isLoggableAmount } from '../../nutrition/portions';
import { NumberField } from '../forms/NumberField';
import { CalculatedMacros } from './CalculatedMacros';
import { ModalFrame } from './ModalFrame';
import '../styles/forms.css';

export interface EditAmountDialogProps {
  entry: MealEntry;
  /** The entry's food while the database still has it: what an entry logged as 0 is scaled from. */
  food: Food | undefined;
  /** Receives the entry with its new amount, in its place and with its id. */
  onSave: (entry: MealEntry) => void;
  onClose: () => void;
  /** Where focus goes after closing when the control that opened the dialog is gone. */
  fallbackFocus?: () => HTMLElement | null | undefined;
}

/**
 * Changes a logged entry's amount: in its unit, or as a count of the portion it was logged in.
 * The amounts shown are what saving gives. Mounted only while open, so every opening starts from
 * the entry as it is.
 */
export function EditAmountDialog({ entry, food, onSave, onClose, fallbackFocus }: EditAmountDialogProps) {
  const [amount, setAmount] = useState(() => entryAmount(entry));
  const hintId = useId();
  const changed = changeEntryAmount(entry, isLoggableAmount(amount) ? amount : 0, food);
  // Empty and 0 wait for an amount, as adding does; a negative one goes on to the field's own refusal.
  const waitsForAmount = amount === 0;
  const hint = !changed.ok ? changed.reason : waitsForAmount ? 'Type an amount above 0 to save.' : undefined;

  const submit = (event: FormEvent<HTMLFormElement>) => {
    event.preventDefault();
    if (!changed.ok || !isLoggableAmount(amount)) return;
    onSave(changed.entry);
    onClose();
  };

  return (
    <ModalFrame title={`Edit Amount: ${entry.name}`} onClose={onClose} closesOnEscape={true} fallbackFocus={fallbackFocus}>
      <form onSubmit={submit}>
        <div className="form-group">
          <label htmlFor="edit-amount">{`Quantity (${entryAmountUnit(entry)}):`}</label>
          <NumberField id="edit-amount" value={amount} zero="empty" onValueChange={setAmount} faultId={hint === undefined ? undefined : hintId} />
          {hint !== undefined && (
            <span className="field-hint" id={hintId}>
              {hint}
            </span>
          )}
        </div>
        <CalculatedMacros macros={changed.ok ? changed.entry : { protein: 0, carbs: 0, fats: 0, calories: 0 }} />
        <div className="form-actions">
          <button type="button" onClick={onClose}>
            Cancel
          </button>
          <button type="submit" disabled={!changed.ok || waitsForAmount}>
            Save
          </button>
        </div>
      </form>
    </ModalFrame>
  );
}
