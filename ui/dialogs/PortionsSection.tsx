import { useId, useLayoutEffect, useRef } from 'react';
import { MAX_PORTIONS, type PortionRow, type PortionRowFaults } from '../../nutrition/portions';
import { FieldFault } from '../forms/FieldFault';
import { NumberField } from '../forms/NumberField';

/** A row as the editor keeps it: `key` tells rows apart while others are added and removed. */
export interface EditedPortionRow extends PortionRow {
  key: number;
}

interface PortionsSectionProps {
  unit: string;
  rows: readonly EditedPortionRow[];
  /** What is wrong with each row, by position; shown once a save has been tried. */
  faults: readonly PortionRowFaults[];
  onChange: (rows: EditedPortionRow[]) => void;
}

let nextRowKey = 1;

/** A new row for "Add portion". */
export function newPortionRow(from?: Partial<PortionRow>): EditedPortionRow {
  return { name: '', quantity: 0, ...from, key: nextRowKey++ };
}

/**
 * The food editor's portions: one row per portion (its name, its quantity in the food's unit, a
 * remove control) and "Add portion", up to the most a food can have.
 */
export function PortionsSection({ unit, rows, faults, onChange }: PortionsSectionProps) {
  const idBase = useId();
  const section = useRef<HTMLFieldSetElement>(null);
  // Where the keyboard goes once the rows have changed: into a new row, or, when a row's remove
  // control has gone with it, on to "Add portion".
  const focusAfterChange = useRef<string | null>(null);
  useLayoutEffect(() => {
    const selector = focusAfterChange.current;
    focusAfterChange.current = null;
    if (selector !== null) section.current?.querySelector<HTMLElement>(selector)?.focus();
  });
  const change = (index: number, field: Partial<PortionRow>) =>
    onChange(rows.map((row, position) => (position === index ? { ...row, ...field } : row)));
  const remove = (index: number) => {
    focusAfterChange.current = '.add-portion-button';
    onChange(rows.filter((_, position) => position !== index));
  };
  const add = () => {
    focusAfterChange.current = '.portion-row:last-of-type .portion-name input';
    onChange([...rows, newPortionRow()]);
  };

  return (
    <fieldset className="portions-section" ref={section}>
      <legend>Portions</legend>
      {rows.length === 0 && <p className="portions-note">{`Log this food in slices, cups or pieces as well as in ${unit}.`}</p>}
      {rows.map((row, index) => {
        const nameId = `${idBase}-name-${row.key}`;
        const quantityId = `${idBase}-quantity-${row.key}`;
        const rowFaults = faults[index] ?? {};
        return (
          <div className="portion-row" key={row.key}>
            <div className="form-group portion-name">
              <label htmlFor={nameId}>Portion name:</label>
              <input
                type="text"
                id={nameId}
                autoComplete="off"
                placeholder="slice"
                value={row.name}
                aria-invalid={rowFaults.name === undefined ? undefined : true}
                aria-describedby={rowFaults.name === undefined ? undefined : `${nameId}-fault`}
                onChange={(event) => change(index, { name: event.currentTarget.value })}
              />
              <FieldFault id={`${nameId}-fault`} text={rowFaults.name} />
            </div>
            <div className="form-group portion-quantity">
              <label htmlFor={quantityId}>{`Quantity (${unit}):`}</label>
              <NumberField
                id={quantityId}
                value={row.quantity}
                zero="empty"
                onValueChange={(quantity) => change(index, { quantity })}
                faultId={rowFaults.quantity === undefined ? undefined : `${quantityId}-fault`}
              />
              <FieldFault id={`${quantityId}-fault`} text={rowFaults.quantity} />
            </div>
            <button
              type="button"
              className="remove-portion-button"
              aria-label={`Remove portion ${row.name.trim() || index + 1}`}
              onClick={() => remove(index)}
            >
              {'\u00d7'}
            </button>
          </div>
        );
      })}
      {rows.length < MAX_PORTIONS && (
        <button type="button" className="add-portion-button" onClick={add}>
          Add portion
        </button>
      )}
    </fieldset>
  );
}
