import type { MacroTotals, Recipe } from '../../nutrition/records';
import { numberText, roundCalories } from '../../nutrition/numberRules';
import { perHundredGrams, perServing, recipeServings, recipeTotals, wholeWeight } from '../../nutrition/recipes';

/** The recipe's totals, one serving's and 100 g's, worked out afresh at every change. */
export function RecipeFigures({ recipe }: { recipe: Recipe }) {
  const weight = wholeWeight(recipe);
  const hundred = perHundredGrams(recipe);
  const rows: { label: string; figures: MacroTotals | undefined }[] = [
    { label: weight === undefined ? 'Whole recipe' : `Whole recipe (${numberText(weight)} g)`, figures: recipeTotals(recipe.ingredients) },
    { label: `Per serving (of ${numberText(recipeServings(recipe))})`, figures: perServing(recipe) },
    { label: 'Per 100 g', figures: hundred },
  ];
  return (
    <section className="recipe-figures" aria-labelledby="recipe-figures-title">
      <h3 id="recipe-figures-title">Figures</h3>
      <table className="recipe-figures-table" aria-labelledby="recipe-figures-title">
        <thead>
          <tr>
            <td />
            <th scope="col">Protein</th>
            <th scope="col">Carbs</th>
            <th scope="col">Fats</th>
            <th scope="col">Calories</th>
          </tr>
        </thead>
        <tbody>
          {rows.map(({ label, figures }) => (
            <tr key={label}>
              <th scope="row">{label}</th>
              {figures === undefined ? (
                <td colSpan={4}>Not known: give the cooked weight, or weigh every ingredient in grams.</td>
              ) : (
                <>
                  <td>{`${numberText(figures.protein)}g`}</td>
                  <td>{`${numberText(figures.carbs)}g`}</td>
                  <td>{`${numberText(figures.fats)}g`}</td>
                  <td>{`${numberText(roundCalories(figures.calories))} kcal`}</td>
                </>
              )}
            </tr>
          ))}
        </tbody>
      </table>
    </section>
  );
}
