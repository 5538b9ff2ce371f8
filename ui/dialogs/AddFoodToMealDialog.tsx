import '../styles/search.css';
import { useEffect, useId, useLayoutEffect, useMemo, useRef, useState, type ChangeEvent, type FormEvent, type KeyboardEvent } from 'react';
import type { Food, MealEntry } from '../../nutrition/records';
import { isReferenceFoodId, referenceFoodRecord } from '../../nutrition/reference/referenceRecords';
import { useReferenceFoods, type ReferenceFoodsLoader } from '../../state/useReferenceFoods';
import { makeMealEntry, readTypedNumber, scalePortion, zeroTotals } from '../../nutrition/numberRules';
import { isLoggableAmount, makePortionEntry, offeredPortions, portionQuantity as quantityOfPortions } from '../../nutrition/portions';
import { numberFieldReplacement } from '../forms/numberFieldText';
import { choiceAfterSearchChange, foodSearch, movedActiveOption } from './addFoodRules';
import { CalculatedMacros } from './CalculatedMacros';
import { FoodSearchResults } from './FoodSearchResults';
import { ModalFrame } from './ModalFrame';
import { PortionChoice } from './PortionChoice';
import { RecentFoods } from './RecentFoods';
import { ReferenceResults } from './ReferenceResults';

interface AddFoodToMealDialogProps {
  isOpen: boolean;
  onClose: () => void;
  mealName: string;
  onAddFood: (entry: MealEntry) => void;
  foods: Food[];
  /** The foods logged lately, offered while nothing is searched; none when absent. */
  recentFoods?: readonly Food[];
  /** Loads the reference foods, searched below the user's own from the first search on; none when absent. */
  referenceFoods?: ReferenceFoodsLoader;
  /** Copies a chosen reference food into the food database; no "Add to my foods" when absent. */
  onAddToMyFoods?: (food: Food) => void;
}

/** Where the keyboard is among the results: which list, and the position in it. */
type ResultOption = { list: 'recent' | 'own' | 'reference'; position: number; food: Food };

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

function AddFoodToMealForm({
  onClose,
  mealName,
  onAddFood,
  foods,
  recentFoods = NO_FOODS,
  referenceFoods,
  onAddToMyFoods,
}: AddFoodToMealDialogProps) {
  const [searchText, setSearchText] = useState('');
  const [selectedFoodId, setSelectedFoodId] = useState('');
  // A reference food is no food of `foods`: the record chosen is kept for as long as its id is.
  const [chosenReference, setChosenReference] = useState<Food | undefined>(undefined);
  // The reference foods chosen and copied into the food database while the dialog is open.
  const [copiedIds, setCopiedIds] = useState<ReadonlySet<string>>(new Set());
  // The position among the results listed that the keyboard is on; null while on none.
  const [activePosition, setActivePosition] = useState<number | null>(null);
  // Set at the first search, never before: the reference data load only once they are asked for.
  const [isReferenceWanted, setIsReferenceWanted] = useState(false);
  const reference = useReferenceFoods(referenceFoods, isReferenceWanted);
  const idBase = useId();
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

  const selectedFood = useMemo(() => {
    if (selectedFoodId === '') return undefined;
    if (chosenReference !== undefined && chosenReference.id === selectedFoodId) return chosenReference;
    return foods.find((food) => food.id === selectedFoodId);
  }, [foods, selectedFoodId, chosenReference]);
  const search = useMemo(() => foodSearch(foods), [foods]);
  const isResultAreaShown = showResults && searchText !== '';
  // Searched only while listed: with a food chosen its whole name stays in the field, and every
  // digit of the quantity would otherwise search thousands of names again.
  const matchingFoods = useMemo(() => (isResultAreaShown ? search(searchText) : []), [isResultAreaShown, search, searchText]);
  const catalogue = reference.status === 'ready' ? reference.catalogue : undefined;
  const referenceMatches = useMemo(
    () => (isResultAreaShown && catalogue !== undefined ? catalogue.search(searchText).map(referenceFoodRecord) : NO_FOODS),
    [isResultAreaShown, catalogue, searchText],
  );
  const isRecentShown = searchText === '' && recentFoods.length > 0;
  const optionCount = isRecentShown ? recentFoods.length : isResultAreaShown ? matchingFoods.length + referenceMatches.length : 0;
  const active = activePosition === null || activePosition >= optionCount ? null : activePosition;
  const activeOption = active === null ? undefined : resultOption(active);
  const recentListId = `${idBase}recent`;
  const ownListId = `${idBase}own`;
  const referenceListId = `${idBase}reference`;
  const optionId = (list: ResultOption['list']) => (position: number) => `${idBase}${list}-${position}`;
  const activeOptionId = activeOption === undefined ? undefined : optionId(activeOption.list)(activeOption.position);
  const controlledLists = isRecentShown
    ? [recentListId]
    : isResultAreaShown
      ? [matchingFoods.length > 0 ? ownListId : '', referenceMatches.length > 0 ? referenceListId : ''].filter(Boolean)
      : [];

  // The option the keyboard is on is scrolled into the box's view, as focus would be.
  useLayoutEffect(() => {
    if (activeOptionId === undefined) return;
    document.getElementById(activeOptionId)?.scrollIntoView?.({ block: 'nearest' });
  }, [activeOptionId]);

  function resultOption(position: number): ResultOption {
    if (isRecentShown) return { list: 'recent', position, food: recentFoods[position] };
    if (position < matchingFoods.length) return { list: 'own', position, food: matchingFoods[position] };
    const inReference = position - matchingFoods.length;
    return { list: 'reference', position: inReference, food: referenceMatches[inReference] };
  }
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
    setActivePosition(null);
    if (newText !== '') setIsReferenceWanted(true);
    setSelectedFoodId(choiceAfterSearchChange(selectedFoodId, selectedFood, newText));
  };

  // Down and Up move through the results listed (Recent's, or the user's foods and then the
  // reference foods), Enter chooses the one the keyboard is on, and Escape closes the list; the
  // focus stays in the field throughout.
  const moveThroughResults = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.nativeEvent.isComposing || event.altKey || event.ctrlKey || event.metaKey) return;
    if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
      if (searchText !== '' && !showResults) {
        // A closed list opens again where the keyboard asks for it.
        event.preventDefault();
        setShowResults(true);
        setActivePosition(event.key === 'ArrowDown' ? 0 : null);
        return;
      }
      if (optionCount === 0) return;
      event.preventDefault();
      setActivePosition(movedActiveOption(active, optionCount, event.key));
    } else if (event.key === 'Enter' && activeOption !== undefined) {
      event.preventDefault();
      chooseFood(activeOption.food);
    } else if (event.key === 'Escape' && isResultAreaShown) {
      // The list closes, not the dialog: the modal layer hears no more of this key.
      event.preventDefault();
      event.stopPropagation();
      setShowResults(false);
      setActivePosition(null);
    }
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

  function chooseFood(food: Food) {
    setSelectedFoodId(food.id);
    setChosenReference(isReferenceFoodId(food.id) ? food : undefined);
    setActivePosition(null);
    setPortionName('');
    setSearchText(food.name);
    setShowResults(false);
  }

  const isReferenceChosen = selectedFood !== undefined && selectedFood === chosenReference;
  const addToMyFoods = () => {
    if (!isReferenceChosen || onAddToMyFoods === undefined) return;
    onAddToMyFoods(selectedFood);
    setCopiedIds((copied) => new Set(copied).add(selectedFood.id));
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
            role="combobox"
            aria-autocomplete="list"
            aria-expanded={controlledLists.length > 0}
            aria-controls={controlledLists.length > 0 ? controlledLists.join(' ') : undefined}
            aria-activedescendant={activeOptionId}
            placeholder="Type to search foods..."
            autoComplete="off"
            value={searchText}
            onChange={changeSearchText}
            onKeyDown={moveThroughResults}
            onFocus={() => setShowResults(true)}
            onBlur={scheduleResultsHide}
          />
        </div>
        {isResultAreaShown && (
          <FoodSearchResults
            matchingFoods={matchingFoods}
            selectedFoodId={selectedFoodId}
            onChoose={chooseFood}
            listId={ownListId}
            optionId={optionId('own')}
            activePosition={activeOption?.list === 'own' ? activeOption.position : null}
          >
            <ReferenceResults
              reference={reference}
              matches={referenceMatches}
              selectedFoodId={selectedFoodId}
              onChoose={chooseFood}
              listId={referenceListId}
              optionId={optionId('reference')}
              activePosition={activeOption?.list === 'reference' ? activeOption.position : null}
            />
          </FoodSearchResults>
        )}
        {searchText === '' && (
          <RecentFoods
            foods={recentFoods}
            onChoose={chooseRecentFood}
            listId={recentListId}
            optionId={optionId('recent')}
            activePosition={activeOption?.list === 'recent' ? activeOption.position : null}
          />
        )}
        {isReferenceChosen && onAddToMyFoods !== undefined && (
          <div className="reference-choice">
            {copiedIds.has(selectedFood.id) ? (
              <p className="added-to-my-foods" role="status">
                Added to my foods
              </p>
            ) : (
              <button type="button" className="add-to-my-foods" onClick={addToMyFoods}>
                Add to my foods
              </button>
            )}
          </div>
        )}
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
