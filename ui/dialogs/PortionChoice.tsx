import type { Food } from '../../nutrition/records';
import { offeredPortions, portionLabel } from '../../nutrition/portions';

interface PortionChoiceProps {
  food: Food;
  /** The chosen portion's name; the empty text for the food's own unit. */
  chosen: string;
  onChoose: (portionName: string) => void;
}

/**
 * What the quantity is typed in: the food's own unit first (chosen unless another is), then each
 * of its portions with what one of it is, as "slice (28 g)". A food without portions offers no
 * choice, so its dialog stays as it always was.
 */
export function PortionChoice({ food, chosen, onChoose }: PortionChoiceProps) {
  const portions = offeredPortions(food);
  if (portions.length === 0) return null;
  return (
    <select
      id="quantity-unit"
      className="quantity-unit"
      aria-label="Quantity in"
      value={chosen}
      onChange={(event) => onChoose(event.currentTarget.value)}
    >
      <option value="">{food.unit}</option>
      {portions.map((portion) => (
        <option key={portion.name} value={portion.name}>
          {portionLabel(portion, food.unit)}
        </option>
      ))}
    </select>
  );
}
