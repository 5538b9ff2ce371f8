import { numberText, readTypedNumber, readsAsNumber } from '../../nutrition/numberRules';

/**
 * How a number field shows a value of 0: the food editor and the add-food dialog's quantity
 * leave the field empty so that the user types into a blank field, the goals form shows "0" so
 * that an emptied goal is visible.
 */
export type ZeroDisplay = 'empty' | 'zero';

/** The text a number field shows for `value` when it is first drawn. */
export function numberFieldText(value: number, zero: ZeroDisplay): string {
  return zero === 'empty' && value === 0 ? '' : numberText(value);
}

/**
 * The text a number field should hold for `value` after the user typed or the value changed, or
 * null when the text already in it may stay.
 *
 * The field is rewritten only when its text and the value disagree, so that text the user is
 * still typing ("1.50", "05", ".5") is not yanked out from under the cursor. Text that does not
 * read as a number counts as an empty field.
 */
export function numberFieldReplacement(currentText: string, value: number, zero: ZeroDisplay): string | null {
  const wanted = numberFieldText(value, zero);
  const readable = readsAsNumber(currentText);
  if (wanted === '') return readable ? '' : null;
  return readable && readTypedNumber(currentText) === value ? null : wanted;
}
