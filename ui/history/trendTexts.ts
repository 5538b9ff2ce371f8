import { formatAmount, numberText } from '../../nutrition/numberRules';
import type { Trend, TrendMacro } from '../../nutrition/trends';

export const TREND_MACROS: ReadonlyArray<{ key: TrendMacro; name: string }> = [
  { key: 'calories', name: 'Calories' },
  { key: 'protein', name: 'Protein' },
  { key: 'carbs', name: 'Carbs' },
  { key: 'fats', name: 'Fats' },
];

export const TREND_RANGES = [7, 30, 90] as const;
export type TrendRange = (typeof TREND_RANGES)[number];

export function macroName(macro: TrendMacro): string {
  return TREND_MACROS.find((entry) => entry.key === macro)?.name ?? macro;
}

/** A figure of the trend as the day's screens show it: calories as a number, amounts in grams. */
export function trendFigureText(macro: TrendMacro, value: number): string {
  return macro === 'calories' ? `${numberText(value)} kcal` : `${formatAmount(value)}g`;
}

export function trendTitle(trend: Trend): string {
  return `${macroName(trend.macro)} per day, last ${trend.days.length} days`;
}
