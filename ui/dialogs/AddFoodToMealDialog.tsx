import '../styles/search.css';
import { useEffect, useMemo, useRef, useState, type ChangeEvent, type FormEvent } from 'react';
import type { Food, MealEntry } from '../../nutrition/records';
import { makeMealEntry, numberText, readTypedNumber, scalePortion, zeroTotals } from '../../nutrition/numberRules';
import { numberFieldReplacement } from '../forms/numberFieldText';
import { choiceAfterSearchChange, foodSearch } from './addFoodRules';
import { FoodSearchResults } from './FoodSearchResults';
import { ModalFrame } from './ModalFrame';

interface AddFoodToMealDialogProps {
  isOpen: boolean;
  onClose: () => void;
  mealName: string;
  onAddFood: (entry: MealEntry) => void;
  foods: Food[];
}

const NO_MACROS = zeroTotals();

// The list stays up briefly after the search field loses focus so that a click on a result,
// which blurs the field first, still lands on the item.
const RESULTS_HIDE_DELAY_MS = 200;

export function AddFoodToMealDialog(props: AddFoodToMealDialogProps) {
  // Mounting the form only while open gives every opening an empty search and quantity.
  if (!props.isOpen) return null;
  return <AddFoodToMealForm {...props} />;
}

function AddFoodToMealForm({ onClose, mealName, onAddFood, foods }: AddFoodToMealDialogProps) {
  const [searchText, setSearchText] = useState('');
  const [selectedFoodId, setSelectedFoodId] = useState('');
  const [showResults, setShowResults] = useState(false);
  const [portionQuantity, setPortionQuantity] = useState(0);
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
  const calculatedMacros = selectedFood === undefined ? NO_MACROS : scalePortion(selectedFood, portionQuantity);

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
    setSearchText(food.name);
    setShowResults(false);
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
    if (selectedFood === undefined) return;
    onAddFood(makeMealEntry(selectedFood, portionQuantity));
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
        <div className="form-group">
          <label htmlFor="quantity">{`Quantity (${selectedFood?.unit ?? 'units'}):`}</label>
          <input id="quantity" type="number" min="0" step="0.01" ref={quantityInput} onChange={changeQuantity} />
        </div>
        {selectedFood !== undefined && (
          <div className="calculated-macros">
            <h3>Calculated Macros:</h3>
            <p>{`Protein: ${numberText(calculatedMacros.protein)}g`}</p>
            <p>{`Carbs: ${numberText(calculatedMacros.carbs)}g`}</p>
            <p>{`Fats: ${numberText(calculatedMacros.fats)}g`}</p>
            <p>{`Calories: ${numberText(calculatedMacros.calories)} kcal`}</p>
          </div>
        )}
        <div className="form-actions">
          <button type="button" onClick={onClose}>
            Cancel
          </button>
          <button type="submit" disabled={selectedFoodId === ''}>
            Add to Meal
          </button>
        </div>
      </form>
    </ModalFrame>
  );
}
