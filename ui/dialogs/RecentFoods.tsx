import { useId } from 'react';
import type { Food } from '../../nutrition/records';

interface RecentFoodsProps {
  foods: readonly Food[];
  /** `hadFocus`: whether the item chosen held the focus, which goes when the list does. */
  onChoose: (food: Food, hadFocus: boolean) => void;
  listId: string;
  /** The id of the item at a position, as the search field names the one the keyboard is on. */
  optionId: (position: number) => string;
  /** The position of the item the keyboard is on from the search field; null while on none. */
  activePosition: number | null;
}

/**
 * The foods logged lately, shown under the search field while nothing is searched. Unlike the
 * result list it is in the tab order: each item is a button, so it can be chosen with Tab and
 * Enter as well as with Down and Enter from the search field.
 */
export function RecentFoods({ foods, onChoose, listId, optionId, activePosition }: RecentFoodsProps) {
  const headingId = useId();
  if (foods.length === 0) return null;
  return (
    <div className="recent-foods">
      <h3 id={headingId}>Recent</h3>
      <ul className="recent-food-list" id={listId} aria-labelledby={headingId}>
        {foods.map((food, position) => (
          <li key={food.id} className={position === activePosition ? 'recent-food-item active' : 'recent-food-item'}>
            <button
              type="button"
              id={optionId(position)}
              onClick={(event) => onChoose(food, event.currentTarget === document.activeElement)}
            >
              {food.name}
            </button>
          </li>
        ))}
      </ul>
    </div>
  );
}
