/**
 * The arithmetic of a windowed list: a view (a scroll box, or the page) shows a long list while
 * only the rows in and near it exist, and space of the right height stands in for the rows
 * above and below. Rows may differ in height (a long name wraps), so each row's height is
 * measured once it has been created, and rows never created count at the height most measured
 * rows have.
 */

/**
 * The most rows a list creates in full. Every everyday list stays at or below it and so keeps
 * one element per row; only a longer one is windowed.
 */
export const ROWS_CREATED_IN_FULL = 300;

export const isWindowed = (count: number) => count > ROWS_CREATED_IN_FULL;

/** Where each row starts: `offsets[i]` is the top of row i and `offsets[count]` the list's height. */
export function rowOffsets(count: number, heightOf: (position: number) => number): Float64Array {
  const offsets = new Float64Array(count + 1);
  for (let position = 0; position < count; position += 1) offsets[position + 1] = offsets[position] + heightOf(position);
  return offsets;
}

/** The row at height `y`: the first row whose bottom lies below it, or the last row past the end. */
function rowAt(offsets: Float64Array, y: number): number {
  let low = 0;
  let high = Math.max(offsets.length - 2, 0);
  while (low < high) {
    const middle = (low + high) >> 1;
    if (offsets[middle + 1] > y) high = middle;
    else low = middle + 1;
  }
  return low;
}

/** The rows `first` up to but not including `end`. */
export interface RowRange {
  first: number;
  end: number;
}

/**
 * The rows to create for a box `viewHeight` high scrolled to `scrollTop`: those in its view and
 * `overscan` more on either side, so that a scroll shows rows that already exist.
 */
export function rowsInView(offsets: Float64Array, scrollTop: number, viewHeight: number, overscan: number): RowRange {
  const count = offsets.length - 1;
  if (count === 0) return { first: 0, end: 0 };
  // A box never scrolls past the list's end, so a position kept from a longer list stands for that end.
  const top = Math.min(Math.max(scrollTop, 0), Math.max(offsets[count] - viewHeight, 0));
  return {
    first: Math.max(rowAt(offsets, top) - overscan, 0),
    end: Math.min(rowAt(offsets, top + viewHeight) + 1 + overscan, count),
  };
}

/**
 * The positions to create, in order: the rows of `range`, and `kept` (a row that holds the
 * keyboard's focus, which must not vanish under it) wherever it is.
 */
export function createdPositions(range: RowRange, kept: number | null, count: number): number[] {
  const positions: number[] = [];
  // A kept row past the end (its food deleted) stands for the last row, which took its place.
  const held = kept === null || count === 0 ? null : Math.min(kept, count - 1);
  const extra = held !== null && (held < range.first || held >= range.end) ? held : null;
  if (extra !== null && extra < range.first) positions.push(extra);
  for (let position = range.first; position < range.end; position += 1) positions.push(position);
  if (extra !== null && extra >= range.end) positions.push(extra);
  return positions;
}

/** A created row, or the space that stands in for the rows left out before position `before`. */
export type RowPiece = { kind: 'row'; position: number } | { kind: 'space'; height: number; before: number };

/** The created rows of `positions` in order, with space of the left-out rows' height around them. */
export function rowPieces(positions: readonly number[], offsets: Float64Array): RowPiece[] {
  const pieces: RowPiece[] = [];
  let next = 0;
  for (const position of positions) {
    if (position > next) pieces.push({ kind: 'space', height: offsets[position] - offsets[next], before: position });
    pieces.push({ kind: 'row', position });
    next = position + 1;
  }
  const count = offsets.length - 1;
  if (count > next) pieces.push({ kind: 'space', height: offsets[count] - offsets[next], before: count });
  return pieces;
}

/** What the top of a view shows: a row, and how far down into that row the view begins. */
export interface Anchor {
  row: number;
  within: number;
}

export function anchorAt(offsets: Float64Array, scrollTop: number): Anchor {
  const row = rowAt(offsets, scrollTop);
  return { row, within: scrollTop - offsets[row] };
}

/** The scroll position that shows `anchor` at the top again once the rows' heights have changed. */
export function scrollTopFor(offsets: Float64Array, anchor: Anchor): number {
  return offsets[Math.min(anchor.row, offsets.length - 1)] + anchor.within;
}

/**
 * The rows' heights as measured, by item. A row not measured yet counts at the height that most
 * measured rows have (one line of text), or at `guess` before any row has been measured. One
 * list keeps one for as long as the page lives, so that a list shown again starts from what
 * was measured before rather than from the guess.
 */
/** Measured heights closer than this are one height. */
const SAME_HEIGHT_WITHIN = 0.5;

export class RowHeights<T extends object> {
  private readonly measured = new WeakMap<T, number>();
  private readonly rowsOfHeight = new Map<number, number>();
  private usual: number;
  // Counts the changes of what offsets are made of, so that offsets can be kept between them.
  private version = 0;
  private kept: { items: readonly T[]; version: number; offsets: Float64Array } | null = null;

  constructor(guess: number) {
    this.usual = guess;
  }

  of(item: T): number {
    return this.measured.get(item) ?? this.usual;
  }

  /** Records a measured height; answers whether it changes what the list's offsets are made of. */
  record(item: T, height: number): boolean {
    const before = this.measured.get(item);
    const countedAt = before ?? this.usual;
    // Layout puts rows on fractions of a pixel, so one row measures a little differently at
    // different offsets (81.5625, 81.59375, 81.625 px): no change of height. Counted as one, it
    // would move the view by a fraction at every render, and each such scroll stops one under
    // way (the End key's is animated) short of where it was going.
    const same = Math.abs(countedAt - height) < SAME_HEIGHT_WITHIN;
    if (same && before !== undefined) return false;
    const kept = same ? countedAt : height;
    if (before !== undefined) this.count(before, -1);
    this.measured.set(item, kept);
    this.count(kept, 1);
    let mostRows = 0;
    for (const [candidate, rows] of this.rowsOfHeight) {
      if (rows > mostRows) {
        mostRows = rows;
        this.usual = candidate;
      }
    }
    // A row measured at the height it was counted with leaves the offsets as they were.
    if (!same) this.version += 1;
    return !same;
  }

  /** The offsets of `items`' rows (rowOffsets), computed again only once the items or a height have changed. */
  offsetsOf(items: readonly T[]): Float64Array {
    if (this.kept !== null && this.kept.items === items && this.kept.version === this.version) return this.kept.offsets;
    const offsets = rowOffsets(items.length, (position) => this.of(items[position]));
    this.kept = { items, version: this.version, offsets };
    return offsets;
  }

  private count(height: number, change: number): void {
    const rows = (this.rowsOfHeight.get(height) ?? 0) + change;
    if (rows === 0) this.rowsOfHeight.delete(height);
    else this.rowsOfHeight.set(height, rows);
  }
}
