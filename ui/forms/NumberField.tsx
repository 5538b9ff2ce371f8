import { useLayoutEffect, useRef } from 'react';
import { numberText, readTypedNumber, readsAsNumber } from '../../nutrition/numberRules';

/**
 * How a number field shows a value of 0: the food editor leaves the field empty so that the
 * user types into a blank field, the goals form shows "0" so that an emptied goal is visible.
 */
export type ZeroDisplay = 'empty' | 'zero';

/**
 * The text a field should hold for `value`, or null when the text already in it may stay.
 *
 * The field is rewritten only when its text and the value disagree, so that text the user is
 * still typing ("1.50", "05") is not yanked out from under the cursor. Text that does not
 * read as a number counts as an empty field.
 */
export function replacementText(currentText: string, value: number, zero: ZeroDisplay): string | null {
  const readable = readsAsNumber(currentText) ? currentText : '';
  if (zero === 'empty' && value === 0) {
    return readable === '' ? null : '';
  }
  if (readable === '' || readTypedNumber(readable) !== value) {
    return numberText(value);
  }
  return null;
}

interface NumberFieldProps {
  id: string;
  value: number;
  zero: ZeroDisplay;
  onValueChange: (value: number) => void;
}

/**
 * An `<input type="number">` bound to a numeric value. React's controlled inputs would compare
 * the text loosely and hide the rule above, so the field keeps its own text and is brought in
 * line after every render.
 */
export function NumberField({ id, value, zero, onValueChange }: NumberFieldProps) {
  const inputRef = useRef<HTMLInputElement>(null);

  useLayoutEffect(() => {
    const input = inputRef.current;
    // Text the web view cannot read yet (a lone "-", "1e") reports an empty value; leave it
    // alone while the user is still typing instead of overwriting it with the value.
    if (input === null || input.validity.badInput) return;
    const text = replacementText(input.value, value, zero);
    if (text !== null) input.value = text;
  });

  return (
    <input
      ref={inputRef}
      type="number"
      id={id}
      name={id}
      min="0"
      step="0.01"
      defaultValue={zero === 'empty' && value === 0 ? '' : numberText(value)}
      onChange={(event) => onValueChange(readTypedNumber(event.currentTarget.value))}
    />
  );
}
