/**
 * The pieces that show a day, today's or a past one, in one look: the summary card of its
 * totals against its targets, an entry's two rows and a meal's totals row. What a person can do
 * with them (remove an entry, log it again) is handed in by the screen that shows the day.
 */
import '../styles/home.css';
import type { ReactNode } from 'react';
import type { MacroTargets, MacroTotals, Meal, MealEntry } from '../../nutrition/records';
import { formatAmount, mealTotals, numberText, progressPercent } from '../../nutrition/numberRules';
import { EditAmountButton, EntryPortion } from './EntryAmount';

type MacroKey = 'protein' | 'carbs' | 'fats';

// `spoken`: the word that ends the bar's value text, "43 g of 96 g protein".
const SUMMARY_MACROS: ReadonlyArray<{ key: MacroKey; name: string; spoken: string }> = [
  { key: 'protein', name: 'Protein', spoken: 'protein' },
  { key: 'carbs', name: 'Carbs', spoken: 'carbs' },
  { key: 'fats', name: 'Fats', spoken: 'fat' },
];

function barWidth(current: number, target: number): string {
  return `${progressPercent(current, target)}%`;
}

interface DaySummaryProps {
  heading: ReactNode;
  totals: MacroTotals;
  targets: MacroTargets;
}

/** The day's calories against the calorie target, and one bar per macro against its target. */
export function DaySummary({ heading, totals, targets }: DaySummaryProps) {
  return (
    <div className="daily-summary">
      <div className="daily-summary-header">
        <h2>{heading}</h2>
        <div className="daily-calories">
          {/* Read as one phrase; the three pieces it is drawn in would be read as three. */}
          <div className="visually-hidden">{`${numberText(totals.calories)} of ${numberText(targets.calories)} kcal`}</div>
          <div className="daily-calories-value" aria-hidden="true">
            {numberText(totals.calories)}
          </div>
          <div className="daily-calories-info" aria-hidden="true">
            <div className="daily-calories-label">kcal</div>
            <div className="daily-calories-target">{`of ${numberText(targets.calories)}`}</div>
          </div>
        </div>
      </div>
      <div className="macro-progress">
        {SUMMARY_MACROS.map(({ key, name, spoken }) => (
          <div className="macro-item" key={key}>
            <div className="macro-label">
              <div className="macro-name">
                <span>{name}</span>
              </div>
              {/* A div: the web engine leaves a span that is a flex item out of the accessibility tree, text and all. */}
              <div className="macro-values">
                <span className="macro-current">{`${formatAmount(totals[key])}g`}</span>
                <span className="macro-separator">/</span>
                <span className="macro-target">{`${formatAmount(targets[key])}g`}</span>
              </div>
            </div>
            <div
              className="progress-bar-container"
              role="progressbar"
              aria-label={name}
              aria-valuemin={0}
              aria-valuemax={100}
              aria-valuenow={progressPercent(totals[key], targets[key])}
              aria-valuetext={`${formatAmount(totals[key])} g of ${formatAmount(targets[key])} g ${spoken}`}
            >
              <div className={`progress-bar ${key}`} style={{ width: barWidth(totals[key], targets[key]) }} />
            </div>
          </div>
        ))}
      </div>
    </div>
  );
}

interface EntryRowsProps {
  entry: MealEntry;
  /** What follows the calories in the first row: today's remove mark. */
  action: ReactNode;
  /** What ends the second row; by default a space as wide as the remove mark's column. */
  secondRowEnd?: ReactNode;
  /** Opens the change of the entry's amount; its control comes before `action`. */
  onEditAmount?: () => void;
}

/** One entry: name and calories, then quantity (and the portion it was logged in) and the three amounts. */
export function EntryRows({ entry, action, secondRowEnd = <div style={{ width: '2.5rem' }} />, onEditAmount }: EntryRowsProps) {
  return (
    <div className="food-item">
      <div className="food-row">
        <div className="food-name">{entry.name}</div>
        <div style={{ display: 'flex', alignItems: 'center' }}>
          <div className="food-calories">{`${numberText(entry.calories)} kcal`}</div>
          {onEditAmount !== undefined && <EditAmountButton entry={entry} onEdit={onEditAmount} />}
          {action}
        </div>
      </div>
      <div className="food-row second-row">
        <EntryPortion entry={entry} />
        <div className="food-quantity">
          {`${formatAmount(entry.quantity)} ${entry.unit}`}
        </div>
        <div style={{ display: 'flex', alignItems: 'center' }}>
          {/* Divs for the same reason as the summary's amounts: as flex items, spans would not be read. */}
          <div className="food-macros">
            <div className="macro protein">{`P: ${formatAmount(entry.protein)}g`}</div>
            <div className="macro carbs">{`C: ${formatAmount(entry.carbs)}g`}</div>
            <div className="macro fats">{`F: ${formatAmount(entry.fats)}g`}</div>
          </div>
          {secondRowEnd}
        </div>
      </div>
    </div>
  );
}

// The meal's totals: amounts as amounts, calories as a plain number.
const TOTAL_COLUMNS: ReadonlyArray<{ key: keyof MacroTotals; label: string; text: (totals: MacroTotals) => string }> = [
  { key: 'protein', label: 'Protein', text: (totals) => `${formatAmount(totals.protein)}g` },
  { key: 'carbs', label: 'Carbohydrate', text: (totals) => `${formatAmount(totals.carbs)}g` },
  { key: 'fats', label: 'Fat', text: (totals) => `${formatAmount(totals.fats)}g` },
  { key: 'calories', label: 'Calories', text: (totals) => `${numberText(totals.calories)} kcal` },
];

export function MealTotalsRow({ meal }: { meal: Meal }) {
  const totals = mealTotals(meal);
  return (
    <div className="meal-totals">
      {TOTAL_COLUMNS.map(({ key, label, text }) => (
        <div className="total-column" key={key}>
          <div className={`total-number ${key}`}>{text(totals)}</div>
          <div className="total-label">{label}</div>
        </div>
      ))}
    </div>
  );
}
