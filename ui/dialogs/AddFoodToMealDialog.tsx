import '../styles/search.css';
import { useEffect, useId, useMemo, useRef, useState, type ChangeEvent, type FormEvent } from 'react';
import type { Food, MealEntry } from '../../nutrition/records';
import { makeMealEntry, readTypedNumber, scalePortion, zeroTotals } from '../../nutrition/numberRules';
import { isLoggableAmount, makePortionEntry, offeredPortions, portionQuantity as quantityOfPortions } from '../../nutrition/portions';
import { numberFieldReplacement } from '../forms/numberFieldText';
import { choiceAfterSearchChange, foodSearch } from './addFoodRules';
import { CalculatedMacros } from './CalculatedMacros';
import { FoodSearchResults } from './FoodSearchResults';
import { ModalFrame } from './ModalFrame';
import { PortionChoice } from './PortionChoice';
import { RecentFoods } from './RecentFoods';

interface AddFoodToMealDialogProps {
  isOpen: boolean;
  onClose: () => void;
  mealName: string;
  onAddFood: (entry: MealEntry) => void;
  foods: Food[];
  /** The foods logged lately, offered while nothing is searched; none when absent. */
  recentFoods?: readonly Food[];
}

const NO_MACROS = zeroTotals();
const NO_FOODS: readonly Food[] = [];

// The list stays up briefly after the search field loses focus so that a click on a result,
// which blurs the field first, still lands on the item.
const RESULTS_HIDE_DELAY_MS = 200;

export function AddFoodToMealDialog(props: AddFoodToMealDialogProps) {
  // Mounting the form only while open gives every opening an empty search and quantity.
  if (!props.isOpen) return null;
  return <AddFoodToMealForm {...props} />;
}

function AddFoodToMealForm({ onClose, mealName, onAddFood, foods, recentFoods = NO_FOODS }: AddFoodToMealDialogProps) {
  const [searchText, setSearchText] = useState('');
  const [selectedFoodId, setSelectedFoodId] = useState('');
  const [showResults, setShowResults] = useState(false);
  const [portionQuantity, setPortionQuantity] = useState(0);
  // The portion the quantity counts; the empty text while it is in the food's own unit.
  const [portionName, setPortionName] = useState('');
  const quantityHintId = useId();
  const quantityInput = useRef<HTMLInputElement>(null);
  const pendingHideTimers = useRef(new Set<ReturnType<typeof setTimeout>>());

  // A timer that outlives the dialog must not touch it.
  useEffect(() => {
    const timers = pendingHideTimers.current;
    return () => {
      for (const timer of timers) clearTimeout(timer);
      timers.clear();
    };
  }, []);

  const selectedFood = useMemo(
    () => (selectedFoodId === '' ? undefined : foods.find((food) => food.id === selectedFoodId)),
    [foods, selectedFoodId],
  );
  const search = useMemo(() => foodSearch(foods), [foods]);
  const isResultAreaShown = showResults && searchText !== '';
  // Searched only while listed: with a food chosen its whole name stays in the field, and every
  // digit of the quantity would otherwise search thousands of names again.
  const matchingFoods = useMemo(() => (isResultAreaShown ? search(searchText) : []), [isResultAreaShown, search, searchText]);
  // Looked up by name in the chosen food, so a choice never outlives the food it was made for.
  const chosenPortion =
    selectedFood === undefined || portionName === '' ? undefined : offeredPortions(selectedFood).find((portion) => portion.name === portionName);
  const quantityInUnit = chosenPortion === undefined ? portionQuantity : quantityOfPortions(chosenPortion, portionQuantity);
  const calculatedMacros = selectedFood === undefined ? NO_MACROS : scalePortion(selectedFood, quantityInUnit);
  // Empty and 0 wait for a quantity; a negative one goes on to the field's own refusal.
  const waitsForQuantity = portionQuantity === 0;
  const isQuantityHintShown = selectedFoodId !== '' && waitsForQuantity;

  const changeSearchText = (event: ChangeEvent<HTMLInputElement>) => {
    const newText = event.target.value;
    setSearchText(newText);
    setShowResults(true);
    setSelectedFoodId(choiceAfterSearchChange(selectedFoodId, selectedFood, newText));
  };

  const scheduleResultsHide = () => {
    // Decided by the choice at the moment of blur: with a food chosen the list is left as it is.
    const hadChoice = selectedFoodId !== '';
    const timer = setTimeout(() => {
      pendingHideTimers.current.delete(timer);
      if (!hadChoice) setShowResults(false);
    }, RESULTS_HIDE_DELAY_MS);
    pendingHideTimers.current.add(timer);
  };

  const chooseFood = (food: Food) => {
    setSelectedFoodId(food.id);
    setPortionName('');
    setSearchText(food.name);
    setShowResults(false);
  };

  // The list goes once a food is chosen; focus that was on it goes on to the quantity, typed next.
  const chooseRecentFood = (food: Food, hadFocus: boolean) => {
    chooseFood(food);
    if (hadFocus) quantityInput.current?.focus();
  };

  // The field is left uncontrolled so that partial numbers such as "1.50" or ".5" survive
  // typing; its text is rewritten only where it disagrees with the quantity it stands for.
  const changeQuantity = (event: ChangeEvent<HTMLInputElement>) => {
    const fieldText = event.target.value;
    const quantity = readTypedNumber(fieldText);
    setPortionQuantity(quantity);
    const replacement = numberFieldReplacement(fieldText, quantity, 'empty');
    if (replacement !== null && quantityInput.current !== null) quantityInput.current.value = replacement;
  };

  const submit = (event: FormEvent<HTMLFormElement>) => {
    event.preventDefault();
    if (selectedFood === undefined || !isLoggableAmount(portionQuantity)) return;
    onAddFood(
      chosenPortion === undefined
        ? makeMealEntry(selectedFood, portionQuantity)
        : makePortionEntry(selectedFood, chosenPortion, portionQuantity),
    );
    onClose();
  };

  return (
    <ModalFrame title={`Add Food to ${mealName}`} onClose={onClose} closesOnEscape={true}>
      <form onSubmit={submit}>
        <div className={isResultAreaShown ? 'form-group with-results' : 'form-group'}>
          <label htmlFor="food-search">Search Food:</label>
          <input
            id="food-search"
            type="text"
            placeholder="Type to search foods..."
            autoComplete="off"
            value={searchText}
            onChange={changeSearchText}
            onFocus={() => setShowResults(true)}
            onBlur={scheduleResultsHide}
          />
        </div>
        {isResultAreaShown && (
          <FoodSearchResults matchingFoods={matchingFoods} selectedFoodId={selectedFoodId} onChoose={chooseFood} />
        )}
        {searchText === '' && <RecentFoods foods={recentFoods} onChoose={chooseRecentFood} />}
        <div className={selectedFood !== undefined && offeredPortions(selectedFood).length > 0 ? 'form-group with-unit-choice' : 'form-group'}>
          <label htmlFor="quantity">{`Quantity (${chosenPortion?.name ?? selectedFood?.unit ?? 'units'}):`}</label>
          <input
            id="quantity"
            type="number"
            min="0"
            step="0.01"
            ref={quantityInput}
            onChange={changeQuantity}
            aria-describedby={isQuantityHintShown ? quantityHintId : undefined}
          />
          {selectedFood !== undefined && <PortionChoice food={selectedFood} chosen={chosenPortion?.name ?? ''} onChoose={setPortionName} />}
          {isQuantityHintShown && (
            <span className="field-hint" id={quantityHintId}>
              Type a quantity above 0 to add.
            </span>
          )}
        </div>
        {selectedFood !== undefined && <CalculatedMacros macros={calculatedMacros} />}
        <div className="form-actions">
          <button type="button" onClick={onClose}>
            Cancel
          </button>
          <button type="submit" disabled={selectedFoodId === '' || waitsForQuantity}>
            Add to Meal
          </button>
        </div>
      </form>
    </ModalFrame>
  );
}
