import type { MacroTotals } from '../../nutrition/records';
import { numberText } from '../../nutrition/numberRules';

/** The amounts a portion makes, as the dialogs that log or change one show them. */
export function CalculatedMacros({ macros }: { macros: MacroTotals }) {
  return (
    <div className="calculated-macros">
      <h3>Calculated Macros:</h3>
      <p>{`Protein: ${numberText(macros.protein)}g`}</p>
      <p>{`Carbs: ${numberText(macros.carbs)}g`}</p>
      <p>{`Fats: ${numberText(macros.fats)}g`}</p>
      <p>{`Calories: ${numberText(macros.calories)} kcal`}</p>
    </div>
  );
}
