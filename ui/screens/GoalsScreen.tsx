import { useState } from 'react';
import type { MacroTargets } from '../../nutrition/records';
import { estimateCalories, formatAmount, normalizeTargets, numberText } from '../../nutrition/numberRules';
import { useAppContext } from '../../state/AppContext';
import { NumberField } from '../forms/NumberField';
import '../styles/goals.css';
import '../styles/responsive.css';

type AmountField = 'protein' | 'carbs' | 'fats';

const AMOUNT_FIELDS: readonly { name: AmountField; label: string }[] = [
  { name: 'protein', label: 'Protein (g):' },
  { name: 'carbs', label: 'Carbs (g):' },
  { name: 'fats', label: 'Fats (g):' },
];

export function GoalsScreen() {
  const { dailyTargets, updateDailyTargets } = useAppContext();
  const [isEditing, setIsEditing] = useState(false);
  // Copied once, when the screen is created (and again on "Cancel"): a screen created during
  // the start-up load keeps the initial targets until then, and "Save Goals" keeps the values
  // as typed so that editing again shows them before rounding.
  const [editValues, setEditValues] = useState<MacroTargets>(() => ({ ...dailyTargets }));

  const changeAmount = (field: AmountField, value: number) => {
    setEditValues((previous) => {
      const next = { ...previous, [field]: value };
      // The calorie goal follows the amounts only once one of them changes, so a stored
      // figure that is not the estimate (such as the default 1918) survives an untouched edit.
      return { ...next, calories: estimateCalories(next.protein, next.carbs, next.fats) };
    });
  };

  const saveGoals = () => {
    updateDailyTargets(normalizeTargets(editValues));
    setIsEditing(false);
  };

  const cancel = () => {
    setEditValues({ ...dailyTargets });
    setIsEditing(false);
  };

  return (
    <div className="goals-screen">
      <div className="goals-card">
        {isEditing ? (
          <div className="goals-form">
            {AMOUNT_FIELDS.map((field) => (
              <div className="form-group" key={field.name}>
                <label htmlFor={field.name}>{field.label}</label>
                <NumberField
                  id={field.name}
                  value={editValues[field.name]}
                  zero="zero"
                  onValueChange={(value) => changeAmount(field.name, value)}
                />
              </div>
            ))}
            <div className="form-group">
              <label>Calories (auto-calculated):</label>
              <div className="calculated-value">{numberText(editValues.calories)} kcal</div>
            </div>
            <div className="form-actions">
              <button type="button" onClick={cancel}>
                Cancel
              </button>
              <button type="button" onClick={saveGoals}>
                Save Goals
              </button>
            </div>
          </div>
        ) : (
          <div className="goals-display">
            <div className="goals-summary">
              <GoalItem label="Protein" value={`${formatAmount(dailyTargets.protein)}g`} />
              <GoalItem label="Carbs" value={`${formatAmount(dailyTargets.carbs)}g`} />
              <GoalItem label="Fats" value={`${formatAmount(dailyTargets.fats)}g`} />
              <GoalItem label="Calories" value={`${numberText(dailyTargets.calories)} kcal`} />
            </div>
            <button className="edit-goals-button" onClick={() => setIsEditing(true)}>
              Edit Goals
            </button>
          </div>
        )}
      </div>
    </div>
  );
}

function GoalItem({ label, value }: { label: string; value: string }) {
  return (
    <div className="goal-item">
      <div className="goal-label">{label}</div>
      <div className="goal-value">{value}</div>
    </div>
  );
}
