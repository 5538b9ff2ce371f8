import { useId, useLayoutEffect, useRef, useState, type FormEvent } from 'react';
import { newFoodId, type Food, type Recipe, type RecipeIngredient } from '../../nutrition/records';
import { formatAmount, numberText } from '../../nutrition/numberRules';
import { isLoggableAmount } from '../../nutrition/portions';
import {
  changeIngredientAmount,
  ingredientAmount,
  ingredientAmountUnit,
  makeRecipeFood,
  recipeAddsUp,
  recipeServings,
} from '../../nutrition/recipes';
import { useAppContext } from '../../state/AppContext';
import { FieldFault } from '../forms/FieldFault';
import { NumberField } from '../forms/NumberField';
import { navigateTo } from '../shell/navigation';
import { loadReferenceFoods } from '../../nutrition/reference/referenceFoods';
import { INGREDIENT_AMOUNT_FAULT, IngredientSearch } from './IngredientSearch';
import { RecipeFigures } from './RecipeFigures';
import type { RecipePath } from './recipePaths';
import '../styles/editor.css';
import '../styles/recipes.css';

export const NO_INGREDIENTS_FAULT = 'Add at least one ingredient.';
export const SERVINGS_FAULT = 'Enter the number of servings, above 0.';
const DATABASE_PATH = '/database';

/**
 * One ingredient as the editor holds it: the snapshot it opened with (or was added as) and the
 * amount now typed. The ingredient saved is that snapshot itself while the amount is its own, so
 * that what a file held for it is written as it was; a new amount scales it.
 */
interface IngredientRow {
  key: number;
  base: RecipeIngredient;
  amount: number;
}

type RowOutcome = { ingredient: RecipeIngredient; fault?: undefined } | { ingredient: RecipeIngredient; fault: string };

function rowOutcome(row: IngredientRow, foods: readonly Food[]): RowOutcome {
  if (row.amount === ingredientAmount(row.base)) {
    return isLoggableAmount(row.amount) ? { ingredient: row.base } : { ingredient: row.base, fault: INGREDIENT_AMOUNT_FAULT };
  }
  if (!isLoggableAmount(row.amount)) return { ingredient: row.base, fault: INGREDIENT_AMOUNT_FAULT };
  const food = foods.find((candidate) => candidate.id === row.base.foodId);
  const changed = changeIngredientAmount(row.base, row.amount, food);
  return changed.ok ? { ingredient: changed.ingredient } : { ingredient: row.base, fault: changed.reason };
}

export function RecipeEditorScreen({ path }: { path: RecipePath }) {
  const { foods, addFood, updateFood } = useAppContext();
  const editing = path.kind === 'edit' ? foods.find((food) => food.id === path.id && food.recipe !== undefined) : undefined;
  if (path.kind === 'edit' && editing === undefined) {
    return (
      <div className="recipe-editor-screen">
        <h2>Recipe not found</h2>
        <p>No recipe of your food database has this address.</p>
        <button type="button" onClick={() => navigateTo(DATABASE_PATH)}>
          Back to Food Database
        </button>
      </div>
    );
  }
  return <RecipeEditor key={editing?.id ?? 'new'} food={editing} foods={foods} onSave={editing === undefined ? addFood : updateFood} />;
}

interface RecipeEditorProps {
  food: Food | undefined;
  foods: readonly Food[];
  onSave: (food: Food) => void;
}

function RecipeEditor({ food, foods, onSave }: RecipeEditorProps) {
  const recipe = food?.recipe;
  const [name, setName] = useState(food?.name ?? '');
  const nextKey = useRef(0);
  const rowOf = (base: RecipeIngredient): IngredientRow => ({ key: nextKey.current++, base, amount: ingredientAmount(base) });
  const [rows, setRows] = useState<IngredientRow[]>(() => (recipe?.ingredients ?? []).map(rowOf));
  const [servings, setServings] = useState(recipe === undefined ? 1 : recipeServings(recipe));
  const [cookedQuantity, setCookedQuantity] = useState(recipe?.cookedQuantity ?? 0);
  const [saveTried, setSaveTried] = useState(false);
  const servingsFaultId = useId();
  const form = useRef<HTMLFormElement>(null);
  const focusFirstFault = useRef(false);
  useLayoutEffect(() => {
    if (!focusFirstFault.current) return;
    focusFirstFault.current = false;
    form.current?.querySelector<HTMLElement>('[aria-invalid="true"], [data-fault="true"]')?.focus();
  });
  // A recipe is not one of its own ingredients: a snapshot would hold no cycle, but only confusion.
  const searchable = food === undefined ? foods : foods.filter((candidate) => candidate.id !== food.id);

  const outcomes = rows.map((row) => rowOutcome(row, foods));
  const draft: Recipe = {
    ingredients: outcomes.map((outcome) => outcome.ingredient),
    servings: servings > 0 ? servings : 1,
    ...(cookedQuantity > 0 ? { cookedQuantity } : {}),
  };
  const servingsFault = isLoggableAmount(servings) ? undefined : SERVINGS_FAULT;
  const ingredientsFault = rows.length === 0 ? NO_INGREDIENTS_FAULT : undefined;
  const hasFaults = servingsFault !== undefined || ingredientsFault !== undefined || outcomes.some((outcome) => outcome.fault !== undefined);

  const handleSubmit = (event: FormEvent<HTMLFormElement>) => {
    event.preventDefault();
    if (hasFaults) {
      setSaveTried(true);
      focusFirstFault.current = true;
      return;
    }
    onSave(makeRecipeFood(food === undefined ? { id: newFoodId(), name } : { ...food, name }, draft));
    navigateTo(DATABASE_PATH);
  };

  const changeAmount = (key: number, amount: number) =>
    setRows((previous) => previous.map((row) => (row.key === key ? { ...row, amount } : row)));
  const remove = (key: number) => setRows((previous) => previous.filter((row) => row.key !== key));

  return (
    <div className="recipe-editor-screen">
      <h2>{food === undefined ? 'New Recipe' : 'Edit Recipe'}</h2>
      {food !== undefined && !recipeAddsUp(food) && (
        <p className="recipe-notice" role="note">
          This recipe's stored figures do not follow from its ingredients (it was changed outside Fuelog). It is logged as
          stored until you save it here, which works them out anew.
        </p>
      )}
      <form onSubmit={handleSubmit} ref={form}>
        <div className="form-group">
          <label htmlFor="recipe-name">Recipe Name:</label>
          <input type="text" id="recipe-name" name="recipe-name" required value={name} onChange={(event) => setName(event.currentTarget.value)} />
        </div>

        <section className="recipe-ingredients" aria-labelledby="recipe-ingredients-title">
          <h3 id="recipe-ingredients-title">Ingredients</h3>
          {rows.length === 0 ? (
            <p className={saveTried ? 'recipe-empty field-fault' : 'recipe-empty'} data-fault={saveTried ? true : undefined} tabIndex={saveTried ? -1 : undefined}>
              {saveTried ? NO_INGREDIENTS_FAULT : 'No ingredients yet.'}
            </p>
          ) : (
            <ul className="recipe-ingredient-list">
              {rows.map((row, position) => {
                const outcome = outcomes[position];
                const fault = saveTried ? outcome.fault : undefined;
                const fieldId = `recipe-ingredient-${row.key}`;
                const faultId = `${fieldId}-fault`;
                return (
                  <li key={row.key} className="recipe-ingredient">
                    <label htmlFor={fieldId} className="recipe-ingredient-name">
                      {row.base.name}
                    </label>
                    <NumberField
                      id={fieldId}
                      value={row.amount}
                      zero="empty"
                      onValueChange={(amount) => changeAmount(row.key, amount)}
                      faultId={fault === undefined ? undefined : faultId}
                      // Heard after the name and the amount: what the amount is in, and what it holds.
                      hintId={`${fieldId}-unit ${fieldId}-amounts`}
                    />
                    <span className="input-suffix" id={`${fieldId}-unit`}>
                      {ingredientAmountUnit(row.base)}
                    </span>
                    <span className="recipe-ingredient-amounts" id={`${fieldId}-amounts`}>
                      {`${formatAmount(outcome.ingredient.quantity)} ${outcome.ingredient.unit} · P ${numberText(outcome.ingredient.protein)}g · C ${numberText(outcome.ingredient.carbs)}g · F ${numberText(outcome.ingredient.fats)}g · ${numberText(outcome.ingredient.calories)} kcal`}
                    </span>
                    <button type="button" className="remove-ingredient-button" aria-label={`Remove ${row.base.name}`} onClick={() => remove(row.key)}>
                      Remove
                    </button>
                    <FieldFault id={faultId} text={fault} />
                  </li>
                );
              })}
            </ul>
          )}
          <IngredientSearch
            foods={searchable}
            referenceFoods={loadReferenceFoods}
            onAdd={(ingredient) => setRows((previous) => [...previous, rowOf(ingredient)])}
          />
        </section>

        <div className="form-row">
          <div className="form-group">
            <label htmlFor="recipe-servings">Servings:</label>
            <NumberField
              id="recipe-servings"
              value={servings}
              zero="empty"
              onValueChange={setServings}
              faultId={saveTried && servingsFault !== undefined ? servingsFaultId : undefined}
            />
            <FieldFault id={servingsFaultId} text={saveTried ? servingsFault : undefined} />
          </div>
          <div className="form-group">
            <label htmlFor="recipe-cooked-quantity">Cooked weight (optional):</label>
            <NumberField id="recipe-cooked-quantity" value={cookedQuantity} zero="empty" onValueChange={setCookedQuantity} hintId="recipe-cooked-hint" />
            <span className="input-suffix">g</span>
          </div>
        </div>
        <p className="recipe-hint" id="recipe-cooked-hint">
          Weigh the whole pot once it is cooked: water boils off or soaks in, so the raw ingredients' weights rarely say what a
          plateful holds. With a cooked weight the recipe is logged by the gram of the dish as well as by the serving.
        </p>

        <RecipeFigures recipe={draft} />

        <div className="form-actions">
          <button type="button" onClick={() => navigateTo(DATABASE_PATH)}>
            Cancel
          </button>
          <button type="submit">Save</button>
        </div>
      </form>
    </div>
  );
}
