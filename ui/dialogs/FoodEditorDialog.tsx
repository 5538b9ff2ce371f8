import { useId, useLayoutEffect, useRef, useState, type FormEvent } from 'react';
import { UNIT_OPTIONS, newFoodId, type Food } from '../../nutrition/records';
import { normalizeFood } from '../../nutrition/numberRules';
import { offeredPortions, portionRowFaults, portionsFromRows } from '../../nutrition/portions';
import { FieldFault } from '../forms/FieldFault';
import { NumberField } from '../forms/NumberField';
import { ModalFrame } from './ModalFrame';
import { PortionsSection, newPortionRow, type EditedPortionRow } from './PortionsSection';
import '../styles/editor.css';

export interface FoodEditorDialogProps {
  isOpen: boolean;
  onClose: () => void;
  onSaveFood: (food: Food) => void;
  /** The food being changed; absent or null while a new food is being added. */
  editFood?: Food | null;
}

type FormValues = Omit<Food, 'id'>;
type NumberFieldName = 'macroPer' | 'protein' | 'carbs' | 'fats' | 'calories';

const EMPTY_FORM: FormValues = {
  name: '',
  unit: 'g',
  macroPer: 0,
  protein: 0,
  carbs: 0,
  fats: 0,
  calories: 0,
};

const NUTRIENT_FIELDS: readonly { name: NumberFieldName; label: string }[] = [
  { name: 'protein', label: 'Protein (g):' },
  { name: 'carbs', label: 'Carbs (g):' },
  { name: 'fats', label: 'Fats (g):' },
  { name: 'calories', label: 'Calories (kcal):' },
];

/** Said beside "Macro Per" when it is empty or 0: the food's amounts would then describe nothing. */
export const MACRO_PER_FAULT = 'Enter the quantity the amounts are for, above 0.';

function portionRowsFrom(food: Food | null): EditedPortionRow[] {
  return food === null ? [] : offeredPortions(food).map((portion) => newPortionRow({ name: portion.name, quantity: portion.quantity, kept: portion }));
}

function formFrom(food: Food | null): FormValues {
  if (food === null) return { ...EMPTY_FORM };
  const { name, unit, macroPer, protein, carbs, fats, calories } = food;
  return { name, unit, macroPer, protein, carbs, fats, calories };
}

export function FoodEditorDialog({ isOpen, onClose, onSaveFood, editFood = null }: FoodEditorDialogProps) {
  const [formValues, setFormValues] = useState<FormValues>(() => formFrom(editFood));
  const [portionRows, setPortionRows] = useState<EditedPortionRow[]>(() => portionRowsFrom(editFood));
  // Rows left as they opened save the food's own list, so that what it holds is written as it was.
  const [portionsTouched, setPortionsTouched] = useState(false);
  const changePortionRows = (rows: EditedPortionRow[]) => {
    setPortionRows(rows);
    setPortionsTouched(true);
  };
  // Faults are said once a save has been tried, and from then on follow what is typed.
  const [saveTried, setSaveTried] = useState(false);
  const macroPerFaultId = useId();
  const form = useRef<HTMLFormElement>(null);
  const focusFirstFault = useRef(false);
  useLayoutEffect(() => {
    if (!focusFirstFault.current) return;
    focusFirstFault.current = false;
    form.current?.querySelector<HTMLElement>('[aria-invalid="true"]')?.focus();
  });

  // Every opening, and every switch to another food, starts from that food or the empty form,
  // so values typed before a "Cancel" never leak into the next opening. Adjusting the state
  // during render (rather than in an effect) means no frame ever shows the stale values.
  const [shownFor, setShownFor] = useState({ isOpen, editFood });
  if (shownFor.isOpen !== isOpen || shownFor.editFood !== editFood) {
    setShownFor({ isOpen, editFood });
    setFormValues(formFrom(editFood));
    setPortionRows(portionRowsFrom(editFood));
    setPortionsTouched(false);
    setSaveTried(false);
  }

  if (!isOpen) return null;

  const isEditing = editFood !== null;

  const setField = <K extends keyof FormValues>(field: K, value: FormValues[K]) => {
    setFormValues((previous) => ({ ...previous, [field]: value }));
  };

  const macroPerFault = formValues.macroPer > 0 ? undefined : MACRO_PER_FAULT;
  const rowFaults = portionRowFaults(portionRows);
  const hasFaults = macroPerFault !== undefined || rowFaults.some((faults) => Object.keys(faults).length > 0);

  const handleSubmit = (event: FormEvent<HTMLFormElement>) => {
    event.preventDefault();
    if (hasFaults) {
      setSaveTried(true);
      focusFirstFault.current = true;
      return;
    }
    const id = editFood !== null ? editFood.id : newFoodId();
    const food = normalizeFood({ id, ...formValues });
    // A food that had the field keeps it, emptied or not, so that a removal is saved too.
    const portions = !portionsTouched ? editFood?.portions : portionsFromRows(portionRows);
    onSaveFood(portions !== undefined && (editFood?.portions !== undefined || portions.length > 0) ? { ...food, portions } : food);
    onClose();
  };

  return (
    <ModalFrame title={isEditing ? 'Edit Food' : 'Add New Food'} onClose={onClose} closesOnEscape={true}>
      <form onSubmit={handleSubmit} ref={form}>
        <div className="form-group">
          <label htmlFor="name">Food Name:</label>
          <input
            type="text"
            id="name"
            name="name"
            required
            value={formValues.name}
            onChange={(event) => setField('name', event.currentTarget.value)}
          />
        </div>
        <div className="form-row">
          <div className="form-group">
            <label htmlFor="unit">Unit:</label>
            <select
              id="unit"
              name="unit"
              required
              className="unit-select"
              value={formValues.unit}
              onChange={(event) => setField('unit', event.currentTarget.value)}
            >
              {UNIT_OPTIONS.map((option) => (
                <option key={option.value} value={option.value}>
                  {option.label}
                </option>
              ))}
            </select>
          </div>
          <div className="form-group">
            <label htmlFor="macroPer">Macro Per:</label>
            <NumberField
              id="macroPer"
              value={formValues.macroPer}
              zero="empty"
              onValueChange={(value) => setField('macroPer', value)}
              faultId={saveTried && macroPerFault !== undefined ? macroPerFaultId : undefined}
            />
            <span className="input-suffix">{formValues.unit}</span>
            <FieldFault id={macroPerFaultId} text={saveTried ? macroPerFault : undefined} />
          </div>
        </div>
        {NUTRIENT_FIELDS.map((field) => (
          <div className="form-group" key={field.name}>
            <label htmlFor={field.name}>{field.label}</label>
            <NumberField
              id={field.name}
              value={formValues[field.name]}
              zero="empty"
              onValueChange={(value) => setField(field.name, value)}
            />
          </div>
        ))}
        <PortionsSection unit={formValues.unit} rows={portionRows} faults={saveTried ? rowFaults : []} onChange={changePortionRows} />
        <div className="form-actions">
          <button type="button" onClick={onClose}>
            Cancel
          </button>
          <button type="submit">{isEditing ? 'Save Changes' : 'Add Food'}</button>
        </div>
      </form>
    </ModalFrame>
  );
}
