import { useId } from 'react';
import type { Food } from '../../nutrition/records';

interface RecentFoodsProps {
  foods: readonly Food[];
  /** `hadFocus`: whether the item chosen held the focus, which goes when the list does. */
  onChoose: (food: Food, hadFocus: boolean) => void;
}

/**
 * The foods logged lately, shown under the search field while nothing is searched. Unlike the
 * result list it is in the tab order: each item is a button, so it can be chosen from the
 * keyboard as well.
 */
export function RecentFoods({ foods, onChoose }: RecentFoodsProps) {
  const headingId = useId();
  if (foods.length === 0) return null;
  return (
    <div className="recent-foods">
      <h3 id={headingId}>Recent</h3>
      <ul className="recent-food-list" aria-labelledby={headingId}>
        {foods.map((food) => (
          <li key={food.id} className="recent-food-item">
            <button type="button" onClick={(event) => onChoose(food, event.currentTarget === document.activeElement)}>
              {food.name}
            </button>
          </li>
        ))}
      </ul>
    </div>
  );
}
