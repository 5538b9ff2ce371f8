import { useLayoutEffect, useRef } from 'react';
import { readTypedNumber } from '../../nutrition/numberRules';
import { numberFieldReplacement, numberFieldText, type ZeroDisplay } from './numberFieldText';

interface NumberFieldProps {
  id: string;
  value: number;
  zero: ZeroDisplay;
  onValueChange: (value: number) => void;
  /** The id of the text that says what is wrong with the value, while something is. */
  faultId?: string;
  /** The ids (one, or several apart by spaces) of texts that say more about the field, whatever its value. */
  hintId?: string;
}

/**
 * An `<input type="number">` bound to a numeric value. React's controlled inputs would compare
 * the text loosely and hide the rule of `numberFieldReplacement`, so the field keeps its own
 * text and is brought in line after every render.
 */
export function NumberField({ id, value, zero, onValueChange, faultId, hintId }: NumberFieldProps) {
  const inputRef = useRef<HTMLInputElement>(null);

  useLayoutEffect(() => {
    const input = inputRef.current;
    // Text the web view cannot read yet (a lone "-", "1e") reports an empty value; leave it
    // alone while the user is still typing instead of overwriting it with the value.
    if (input === null || input.validity.badInput) return;
    const text = numberFieldReplacement(input.value, value, zero);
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
      defaultValue={numberFieldText(value, zero)}
      aria-invalid={faultId === undefined ? undefined : true}
      aria-describedby={[faultId, hintId].filter((described) => described !== undefined).join(' ') || undefined}
      onChange={(event) => onValueChange(readTypedNumber(event.currentTarget.value))}
    />
  );
}
