import type { Food } from '../../nutrition/records';
import { useRowWindow } from '../lists/useRowWindow';

// The result box's max-height (search.css): the most of the list it shows at once.
const VIEW_HEIGHT_PX = 200;
// A row with a one-line name: .8rem of padding above and below a 1.6 line at 16px, and its 1px line.
const ONE_LINE_ROW_PX = 52;
const ROWS_BEYOND_VIEW = 3;

interface FoodSearchResultsProps {
  matchingFoods: readonly Food[];
  selectedFoodId: string;
  onChoose: (food: Food) => void;
}

/**
 * The result area under the search field. However many foods match, only the rows in and near
 * the box's view exist; above and below them an empty item of the other rows' height stands in,
 * so the box scrolls through the whole list in its order, and a one-letter search over
 * thousands of foods lays out a dozen rows rather than thousands.
 */
export function FoodSearchResults({ matchingFoods, selectedFoodId, onChoose }: FoodSearchResultsProps) {
  const rows = useRowWindow(matchingFoods, {
    viewHeight: VIEW_HEIGHT_PX,
    overscan: ROWS_BEYOND_VIEW,
    guessedHeight: ONE_LINE_ROW_PX,
  });

  return (
    <div className="search-results" ref={rows.boxRef} onScroll={rows.onScroll}>
      {matchingFoods.length > 0 ? (
        <ul className="food-search-list">
          {rows.spaceBefore > 0 && <li key="before" aria-hidden="true" style={{ height: rows.spaceBefore }} />}
          {matchingFoods.slice(rows.first, rows.end).map((food, index) => {
            const position = rows.first + index;
            return (
              <li
                // Names and even ids may repeat; the position keeps each row distinct.
                key={`${position} ${food.id}`}
                ref={rows.rowRef(position)}
                className={food.id === selectedFoodId ? 'food-search-item selected' : 'food-search-item'}
                // Assistive technology hears the whole list's length, not the rows that exist.
                aria-setsize={matchingFoods.length}
                aria-posinset={position + 1}
                onClick={() => onChoose(food)}
              >
                {food.name}
              </li>
            );
          })}
          {/* Left out at the list's end, so that the last row is the last item and draws no line under it. */}
          {rows.spaceAfter > 0 && <li key="after" aria-hidden="true" style={{ height: rows.spaceAfter }} />}
        </ul>
      ) : (
        <div className="no-results">No foods found</div>
      )}
    </div>
  );
}
