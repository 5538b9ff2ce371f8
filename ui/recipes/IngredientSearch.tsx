import { useId, useMemo, useRef, useState, type KeyboardEvent } from 'react';
import type { Food, RecipeIngredient } from '../../nutrition/records';
import { formatAmount } from '../../nutrition/numberRules';
import { isLoggableAmount, offeredPortions } from '../../nutrition/portions';
import { ingredientFromFood } from '../../nutrition/recipes';
import { referenceFoodRecord } from '../../nutrition/reference/referenceRecords';
import { useReferenceFoods, type ReferenceFoodsLoader } from '../../state/useReferenceFoods';
import { foodSearch } from '../dialogs/addFoodRules';
import { PortionChoice } from '../dialogs/PortionChoice';
import { FieldFault } from '../forms/FieldFault';
import { NumberField } from '../forms/NumberField';

/** How many matching foods are offered at once; typing more narrows them. */
const SHOWN_MATCHES = 8;
export const INGREDIENT_AMOUNT_FAULT = 'Enter an amount above 0.';

interface IngredientSearchProps {
  foods: readonly Food[];
  onAdd: (ingredient: RecipeIngredient) => void;
  /** Where the reference foods come from; loaded at the first search, never before. */
  referenceFoods?: ReferenceFoodsLoader;
}

/**
 * Finds one of the user's foods by its name, by the add-food dialog's rule, or a reference food
 * below them by the reference ranking, and adds an amount of it (in its unit or one of its
 * portions) to the recipe. Enter adds, as "Add Ingredient" does, and never saves the recipe
 * around it.
 */
export function IngredientSearch({ foods, onAdd, referenceFoods }: IngredientSearchProps) {
  const [searchText, setSearchText] = useState('');
  const [chosen, setChosen] = useState<Food | null>(null);
  const [amount, setAmount] = useState(0);
  const [portionName, setPortionName] = useState('');
  const [addTried, setAddTried] = useState(false);
  const searchField = useRef<HTMLInputElement>(null);
  const amountField = useRef<HTMLDivElement>(null);
  const matchesId = useId();
  const faultId = useId();
  const search = useMemo(() => foodSearch(foods), [foods]);
  const query = chosen !== null ? '' : searchText.trim();
  const matches = query === '' ? [] : search(query).slice(0, SHOWN_MATCHES);
  const reference = useReferenceFoods(referenceFoods, query !== '');
  const referenceMatches = useMemo(
    () => (query === '' || reference.status !== 'ready' ? [] : reference.catalogue.search(query).slice(0, SHOWN_MATCHES).map(referenceFoodRecord)),
    [query, reference],
  );
  const referenceMatchesId = useId();

  const choose = (food: Food) => {
    setChosen(food);
    setSearchText(food.name);
    setAmount(0);
    setPortionName('');
    setAddTried(false);
    // The amount is what is typed next.
    queueMicrotask(() => amountField.current?.querySelector('input')?.focus());
  };

  const add = () => {
    if (chosen === null) return;
    if (!isLoggableAmount(amount)) {
      setAddTried(true);
      amountField.current?.querySelector('input')?.focus();
      return;
    }
    const portion = offeredPortions(chosen).find((offered) => offered.name === portionName);
    onAdd(ingredientFromFood(chosen, amount, portion));
    setChosen(null);
    setSearchText('');
    setAmount(0);
    setPortionName('');
    setAddTried(false);
    searchField.current?.focus();
  };

  // Enter in a field of the search would otherwise submit the recipe's form.
  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    if (event.key !== 'Enter' || !(event.target instanceof HTMLInputElement)) return;
    event.preventDefault();
    if (chosen !== null) add();
    else if (matches.length > 0) choose(matches[0]);
    else if (referenceMatches.length > 0) choose(referenceMatches[0]);
  };

  const fault = addTried && !isLoggableAmount(amount) ? INGREDIENT_AMOUNT_FAULT : undefined;

  return (
    <div className="ingredient-search" onKeyDown={onKeyDown}>
      <div className="form-group">
        <label htmlFor="ingredient-search">Add an ingredient:</label>
        <input
          ref={searchField}
          type="search"
          id="ingredient-search"
          autoComplete="off"
          placeholder="Search your foods and the reference foods…"
          aria-controls={[matches.length > 0 ? matchesId : '', referenceMatches.length > 0 ? referenceMatchesId : ''].join(' ').trim() || undefined}
          value={searchText}
          onChange={(event) => {
            setSearchText(event.currentTarget.value);
            setChosen(null);
          }}
        />
      </div>
      {matches.length > 0 && (
        <ul className="ingredient-matches" id={matchesId} aria-label="Matching foods">
          {matches.map((food, position) => (
            <li key={position}>
              <button type="button" className="ingredient-match" onClick={() => choose(food)}>
                {food.name}
                <span className="ingredient-match-measure">{` per ${formatAmount(food.macroPer)} ${food.unit}`}</span>
              </button>
            </li>
          ))}
        </ul>
      )}
      {query !== '' && matches.length === 0 && <p className="ingredient-none">No food of yours matches.</p>}
      {referenceMatches.length > 0 && (
        <>
          <h4 className="ingredient-reference-heading">Reference foods</h4>
          <ul className="ingredient-matches ingredient-reference-matches" id={referenceMatchesId} aria-label="Matching reference foods">
            {referenceMatches.map((food) => (
              <li key={food.id}>
                <button type="button" className="ingredient-match" onClick={() => choose(food)}>
                  {food.name}
                  <span className="ingredient-match-measure">{` per ${formatAmount(food.macroPer)} ${food.unit}`}</span>
                </button>
              </li>
            ))}
          </ul>
        </>
      )}
      {query !== '' && reference.status === 'failed' && <p className="ingredient-reference-fault">{reference.message}</p>}
      {chosen !== null && (
        <div className="ingredient-amount form-row" ref={amountField}>
          <div className="form-group">
            <label htmlFor="ingredient-amount">{`Amount of ${chosen.name}:`}</label>
            <NumberField
              id="ingredient-amount"
              value={amount}
              zero="empty"
              onValueChange={setAmount}
              faultId={fault === undefined ? undefined : faultId}
            />
            {offeredPortions(chosen).length === 0 ? (
              <span className="input-suffix">{chosen.unit}</span>
            ) : (
              <PortionChoice food={chosen} chosen={portionName} onChoose={setPortionName} />
            )}
            <FieldFault id={faultId} text={fault} />
          </div>
          <button type="button" className="add-ingredient-button" onClick={add}>
            Add Ingredient
          </button>
        </div>
      )}
    </div>
  );
}
