import { useState, type FormEvent } from 'react';
import { UNIT_OPTIONS, newFoodId, type Food } from '../../nutrition/records';
import { normalizeFood } from '../../nutrition/numberRules';
import { NumberField } from '../forms/NumberField';
import { ModalFrame } from './ModalFrame';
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

function formFrom(food: Food | null): FormValues {
  if (food === null) return { ...EMPTY_FORM };
  const { name, unit, macroPer, protein, carbs, fats, calories } = food;
  return { name, unit, macroPer, protein, carbs, fats, calories };
}

export function FoodEditorDialog({ isOpen, onClose, onSaveFood, editFood = null }: FoodEditorDialogProps) {
  const [formValues, setFormValues] = useState<FormValues>(() => formFrom(editFood));

  // Every opening, and every switch to another food, starts from that food or the empty form,
  // so values typed before a "Cancel" never leak into the next opening. Adjusting the state
  // during render (rather than in an effect) means no frame ever shows the stale values.
  const [shownFor, setShownFor] = useState({ isOpen, editFood });
  if (shownFor.isOpen !== isOpen || shownFor.editFood !== editFood) {
    setShownFor({ isOpen, editFood });
    setFormValues(formFrom(editFood));
  }

  if (!isOpen) return null;

  const isEditing = editFood !== null;

  const setField = <K extends keyof FormValues>(field: K, value: FormValues[K]) => {
    setFormValues((previous) => ({ ...previous, [field]: value }));
  };

  const handleSubmit = (event: FormEvent<HTMLFormElement>) => {
    event.preventDefault();
    const id = editFood !== null ? editFood.id : newFoodId();
    onSaveFood(normalizeFood({ id, ...formValues }));
    onClose();
  };

  return (
    <ModalFrame title={isEditing ? 'Edit Food' : 'Add New Food'} onClose={onClose} closesOnEscape={true}>
      <form onSubmit={handleSubmit}>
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
            />
            <span className="input-suffix">{formValues.unit}</span>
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
