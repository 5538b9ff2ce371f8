import { memo, useRef, type RefCallback } from 'react';
import type { Food } from '../../nutrition/records';
import { formatAmount, numberText } from '../../nutrition/numberRules';
import { isWindowed, RowHeights } from '../lists/rowWindow';
import { useRowWindow, type ListView } from '../lists/useRowWindow';
import { ColumnWidths, useSteadyColumns } from '../lists/useSteadyColumns';

const COLUMN_HEADERS = ['Name', 'Unit', 'Macro Per', 'Protein', 'Carbs', 'Fats', 'Calories', ''] as const;
const PAGE: ListView = { kind: 'page' };
// A row with one line of text: 1rem of padding above and below a 1.6 line at .95rem, and its 1px line.
const ROW_HEIGHTS = new RowHeights<Food>(57);
const COLUMN_WIDTHS = new ColumnWidths();
// Rows are created in the scroll event, before the scrolled page is painted, so a few beyond
// each edge suffice: enough for Tab to find the next row's buttons before the view follows it.
const ROWS_BEYOND_VIEW = 4;

interface FoodTableProps {
  foods: readonly Food[];
  onEdit: (food: Food) => void;
  onDelete: (food: Food) => void;
}

/**
 * The food database's table, one row per food in list order. A database longer than a list
 * creates in full creates only the rows in and near the window's view, with a spacer row of the
 * others' height above and below, so the page scrolls through every food as before; the table
 * then tells assistive technology its whole size and each row's place in it.
 */
export function FoodTable({ foods, onEdit, onDelete }: FoodTableProps) {
  const table = useRef<HTMLTableElement>(null);
  // Before the rows are measured, so that columns fixed at an earlier showing are set before
  // the first layout.
  useSteadyColumns(table, isWindowed(foods.length), COLUMN_WIDTHS);
  const rows = useRowWindow(foods, { view: PAGE, overscan: ROWS_BEYOND_VIEW, heights: ROW_HEIGHTS });
  const windowed = rows.windowed;

  return (
    <table
      className="food-table"
      ref={table}
      // The header row and every food's row.
      aria-rowcount={windowed ? foods.length + 1 : undefined}
    >
      <thead>
        <tr aria-rowindex={windowed ? 1 : undefined}>
          {COLUMN_HEADERS.map((header) => (
            <th key={header}>{header}</th>
          ))}
        </tr>
      </thead>
      <tbody ref={rows.viewRef}>
        {rows.pieces.map((piece) =>
          piece.kind === 'space' ? (
            <tr key={`space ${piece.before}`} className="row-spacer" aria-hidden="true">
              <td colSpan={COLUMN_HEADERS.length} style={{ height: piece.height }} />
            </tr>
          ) : (
            <FoodRow
              // Ids are not guaranteed unique (adding checks none), so the position keys the row.
              key={piece.position}
              food={foods[piece.position]}
              rowIndex={windowed ? piece.position + 2 : undefined}
              rowRef={rows.rowRef(piece.position)}
              onEdit={onEdit}
              onDelete={onDelete}
            />
          ),
        )}
      </tbody>
    </table>
  );
}

interface FoodRowProps {
  food: Food;
  rowIndex: number | undefined;
  rowRef: RefCallback<HTMLElement>;
  onEdit: (food: Food) => void;
  onDelete: (food: Food) => void;
}

// A scroll renders the table again; the rows that stay keep their elements untouched.
const FoodRow = memo(function FoodRow({ food, rowIndex, rowRef, onEdit, onDelete }: FoodRowProps) {
  return (
    <tr ref={rowRef} aria-rowindex={rowIndex}>
      <td>{food.name}</td>
      <td>{food.unit}</td>
      <td>{formatAmount(food.macroPer)}</td>
      <td>{formatAmount(food.protein)}g</td>
      <td>{formatAmount(food.carbs)}g</td>
      <td>{formatAmount(food.fats)}g</td>
      <td>{numberText(food.calories)} kcal</td>
      <td className="actions-cell">
        {/* Every row has the two buttons: the name says whose they are. */}
        <button className="edit-button" aria-label={`Edit ${food.name}`} onClick={() => onEdit(food)}>
          Edit
        </button>
        <button className="delete-button" aria-label={`Delete ${food.name}`} onClick={() => onDelete(food)}>
          Delete
        </button>
      </td>
    </tr>
  );
});
