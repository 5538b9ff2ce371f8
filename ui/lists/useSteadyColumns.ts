import { useEffect, useLayoutEffect, useRef, type RefObject } from 'react';

/**
 * The widths a table's columns were fixed at, with the window's width they were taken at. One
 * table keeps one for as long as the page lives, so that showing it again at the same width
 * sets them before the table is first laid out, rather than laying it out twice.
 */
export class ColumnWidths {
  widths: number[] = [];
  windowWidth: number | null = null;
}

/**
 * Keeps a windowed table's columns where they are while it scrolls. A table sizes its columns
 * to the rows it holds, so a table that holds only the rows in view would move its columns with
 * every scroll: while `active`, the widths that the first rows created are laid out with are
 * fixed on the header cells, and taken afresh when the window's width changes. They are set on
 * the elements rather than rendered, so that fixing them costs the table no second render.
 * Called before anything that reads the table's layout, so that kept widths are set first.
 */
export function useSteadyColumns(table: RefObject<HTMLTableElement | null>, active: boolean, kept: ColumnWidths): void {
  // The window's width when the widths were fixed; null while the table sizes its columns itself.
  const fixedAt = useRef<number | null>(null);

  useLayoutEffect(() => {
    const element = table.current;
    if (element === null) return;
    if (active && fixedAt.current === null) {
      const keptFits = kept.windowWidth === window.innerWidth && setColumns(element, kept.widths);
      fixedAt.current = keptFits ? kept.windowWidth : fixColumns(element, kept);
    } else if (!active && fixedAt.current !== null) {
      releaseColumns(element);
      fixedAt.current = null;
    }
  });

  useEffect(() => {
    if (!active) return;
    const onResize = () => {
      const element = table.current;
      if (element === null || fixedAt.current === null || fixedAt.current === window.innerWidth) return;
      releaseColumns(element);
      fixedAt.current = fixColumns(element, kept);
    };
    window.addEventListener('resize', onResize);
    return () => window.removeEventListener('resize', onResize);
  }, [table, active, kept]);
}

const headerCells = (table: HTMLTableElement) => [...(table.tHead?.rows[0]?.cells ?? [])];

/** Fixes the widths the columns have now, keeping them; answers the window's width, or null when nothing is laid out. */
function fixColumns(table: HTMLTableElement, kept: ColumnWidths): number | null {
  const widths = headerCells(table).map((cell) => cell.getBoundingClientRect().width);
  if (widths.length === 0 || widths.some((width) => width <= 0)) return null;
  setColumns(table, widths);
  kept.widths = widths;
  kept.windowWidth = window.innerWidth;
  return kept.windowWidth;
}

/** Sets `widths` on the columns, when there is one for each column; answers whether it did. */
function setColumns(table: HTMLTableElement, widths: readonly number[]): boolean {
  const cells = headerCells(table);
  if (cells.length === 0 || cells.length !== widths.length) return false;
  cells.forEach((cell, column) => {
    cell.style.width = `${widths[column]}px`;
  });
  table.style.tableLayout = 'fixed';
  return true;
}

/** Gives the columns back to the table, leaving its elements as they were before. */
function releaseColumns(table: HTMLTableElement): void {
  for (const element of [table, ...headerCells(table)]) element.removeAttribute('style');
}
