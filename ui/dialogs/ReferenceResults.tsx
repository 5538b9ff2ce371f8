import { useId } from 'react';
import type { Food } from '../../nutrition/records';
import type { ReferenceFoodsView } from '../../state/useReferenceFoods';
import { resultItemClass } from './FoodSearchResults';

interface ReferenceResultsProps {
  reference: ReferenceFoodsView;
  /** The best reference matches of the search, best first, as records to choose. */
  matches: readonly Food[];
  selectedFoodId: string;
  onChoose: (food: Food) => void;
  listId: string;
  optionId: (position: number) => string;
  activePosition: number | null;
}

/**
 * The reference foods below the user's own in the result box, under a heading of their own; or,
 * where they cannot be had, the one line that says so. While they load, and when none matches,
 * nothing is shown: the user's own foods are the answer meanwhile.
 */
export function ReferenceResults({ reference, matches, selectedFoodId, onChoose, listId, optionId, activePosition }: ReferenceResultsProps) {
  const headingId = useId();
  if (reference.status === 'failed') return <p className="reference-foods-fault">{reference.message}</p>;
  if (matches.length === 0) return null;
  return (
    <>
      <h3 className="reference-foods-heading" id={headingId}>
        Reference foods
      </h3>
      <ul className="reference-food-list" id={listId} role="listbox" aria-labelledby={headingId}>
        {matches.map((food, position) => (
          <li
            key={food.id}
            id={optionId(position)}
            role="option"
            aria-selected={food.id === selectedFoodId}
            className={resultItemClass(food.id === selectedFoodId, position === activePosition, 'reference-food-item')}
            onClick={() => onChoose(food)}
          >
            {food.name}
          </li>
        ))}
      </ul>
    </>
  );
}
