import type { ReactNode } from 'react';
import type { Food } from '../../nutrition/records';
import { RowHeights } from '../lists/rowWindow';
import { useRowWindow, type ListView } from '../lists/useRowWindow';

// The result box's max-height (search.css): the most of the list it shows at once.
const RESULT_BOX: ListView = { kind: 'box', height: 200 };
// A row with a one-line name: .8rem of padding above and below a 1.6 line at 16px, and its 1px line.
const RESULT_ROW_HEIGHTS = new RowHeights<Food>(52);
const ROWS_BEYOND_VIEW = 3;

interface FoodSearchResultsProps {
  matchingFoods: readonly Food[];
  selectedFoodId: string;
  onChoose: (food: Food) => void;
  /** The list's own id, which the search field names as the list it controls. */
  listId: string;
  /** The id of the option at a position, as the search field names the one the keyboard is on. */
  optionId: (position: number) => string;
  /** The position of the option the keyboard is on; null while it is on none of these. */
  activePosition: number | null;
  /** What the box shows below the user's foods: the reference foods. */
  children?: ReactNode;
}

/**
 * The result area under the search field, one option per matching food. When a search matches
 * more foods than a list creates in full, only the rows in and near the box's view exist, and
 * above and below them an empty item of the other rows' height stands in, so the box still
 * scrolls through the whole list in its order while a one-letter search over thousands of foods
 * lays out a dozen rows rather than thousands. The option the keyboard is on always exists.
 */
export function FoodSearchResults({
  matchingFoods,
  selectedFoodId,
  onChoose,
  listId,
  optionId,
  activePosition,
  children,
}: FoodSearchResultsProps) {
  const rows = useRowWindow(matchingFoods, {
    view: RESULT_BOX,
    overscan: ROWS_BEYOND_VIEW,
    heights: RESULT_ROW_HEIGHTS,
    activePosition,
  });

  return (
    <div className="search-results" ref={rows.viewRef}>
      {matchingFoods.length > 0 ? (
        <ul className="food-search-list" id={listId} role="listbox" aria-label="My foods">
          {rows.pieces.map((piece) => {
            if (piece.kind === 'space') {
              return <li key={`space ${piece.before}`} aria-hidden="true" style={{ height: piece.height }} />;
            }
            const { position } = piece;
            const food = matchingFoods[position];
            return (
              <li
                // Names and even ids may repeat; the position keeps each row distinct.
                key={`${position} ${food.id}`}
                ref={rows.rowRef(position)}
                id={optionId(position)}
                role="option"
                aria-selected={food.id === selectedFoodId}
                className={resultItemClass(food.id === selectedFoodId, position === activePosition)}
                // Assistive technology hears the whole list's length, not the rows that exist.
                aria-setsize={rows.windowed ? matchingFoods.length : undefined}
                aria-posinset={rows.windowed ? position + 1 : undefined}
                onClick={() => onChoose(food)}
              >
                {food.name}
              </li>
            );
          })}
        </ul>
      ) : (
        <div className="no-results" role="status">
          No foods found
        </div>
      )}
      {children}
    </div>
  );
}

/** A result's classes: `selected` for the chosen food, `active` for the one the keyboard is on. */
export function resultItemClass(isSelected: boolean, isActive: boolean, itemClass = 'food-search-item'): string {
  return [itemClass, isSelected ? 'selected' : '', isActive ? 'active' : ''].filter(Boolean).join(' ');
}
